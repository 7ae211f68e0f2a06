#include "dialer/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zunkx {
namespace {

struct DecimalCase {
    const char* text;
    std::int16_t value;
};

class DecimalValue : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalValue, Converts) {
    EXPECT_EQ(decimalValue(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, DecimalValue,
                         ::testing::Values(DecimalCase{"2400", 2400},
                                           DecimalCase{" \t15", 15},      // blanks and tabs skipped
                                           DecimalCase{"+3", 3},          // plus sign
                                           DecimalCase{"-7", -7},         // minus sign
                                           DecimalCase{"12abc", 12},      // stops at a non-digit
                                           DecimalCase{"abc", 0},         // no digits
                                           DecimalCase{"", 0},            // empty
                                           DecimalCase{"+-5", 0},         // one sign only
                                           DecimalCase{"\n5", 0},         // only blanks, tabs skip
                                           DecimalCase{"38400", -27136},  // low 16 bits, signed
                                           DecimalCase{"65536", 0},       // wraps to 0
                                           DecimalCase{"-32768", -32768},
                                           DecimalCase{"99999999999999999999",
                                                       -1}));  // 10^20 - 1: low 16 bits FFFFh

TEST(CopyArgument, FitsUpToCapacityLessOne) {
    char target[5];
    EXPECT_TRUE(copyArgument(target, sizeof target, "ABCD"));
    EXPECT_STREQ(target, "ABCD");
    EXPECT_FALSE(copyArgument(target, sizeof target, "ABCDE"));
    EXPECT_STREQ(target, "");
}

class ReadArguments : public ::testing::Test {
  protected:
    std::vector<std::string> words{"zunkx", "1",          "2400", "5551234", "15",
                                   "ATZ",   "ATE0V1X4H0", "ATDP", "OK",      "3"};

    ArgumentError read() {
        pointers.clear();
        for (const std::string& w : words) {
            pointers.push_back(w.c_str());
        }
        refusal = readArguments(static_cast<int>(pointers.size()), pointers.data(), settings);
        return refusal.error;
    }

    std::vector<const char*> pointers;
    DialerSettings settings;
    ArgumentRefusal refusal;
};

TEST_F(ReadArguments, ConvertsAndCopiesEverySetting) {
    ASSERT_EQ(read(), ArgumentError::kNone);
    EXPECT_EQ(settings.portNumber, 1);
    EXPECT_EQ(settings.lineSpeed, 2400);
    EXPECT_STREQ(settings.phoneNumber, "5551234");
    EXPECT_EQ(settings.dialTimeout, 15);
    EXPECT_STREQ(settings.resetCommand, "ATZ\r");
    EXPECT_STREQ(settings.initCommand, "ATE0V1X4H0\r");
    EXPECT_STREQ(settings.dialPrefix, "ATDP");
    EXPECT_STREQ(settings.okResponse, "OK");
    EXPECT_EQ(settings.dialAttempts, 3);
}

TEST_F(ReadArguments, NeedsNineAndIgnoresTheTenth) {
    words.push_back("extra");
    EXPECT_EQ(read(), ArgumentError::kNone);
    words.resize(9);
    EXPECT_EQ(read(), ArgumentError::kTooFewArguments);
    EXPECT_EQ(readArguments(0, nullptr, settings).error, ArgumentError::kTooFewArguments);
}

struct LengthCase {
    std::size_t position;
    std::size_t longestAccepted;
    ArgumentError tooLong;
};

class ArgumentLength : public ReadArguments, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ArgumentLength, AcceptsTheCapacityAndRefusesOneMore) {
    // Digits: the phone number takes nothing else.
    words[GetParam().position] = std::string(GetParam().longestAccepted, '5');
    EXPECT_EQ(read(), ArgumentError::kNone);
    words[GetParam().position] += '5';
    EXPECT_EQ(read(), GetParam().tooLong);
    EXPECT_NE(argumentErrorMessage(refusal).find("longer than"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, ArgumentLength,
    ::testing::Values(LengthCase{3, 79, ArgumentError::kPhoneNumberTooLong},
                      LengthCase{5, 18, ArgumentError::kResetCommandTooLong},  // CR follows
                      LengthCase{6, 18, ArgumentError::kInitCommandTooLong},   // CR follows
                      LengthCase{7, 19, ArgumentError::kDialPrefixTooLong},
                      LengthCase{8, 99, ArgumentError::kOkResponseTooLong}));

struct CharacterCase {
    const char* number;
    const char* shown;  // the refused character as the message names it
};

class PhoneNumberCharacter : public ReadArguments,
                             public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(PhoneNumberCharacter, IsRefusedAndNamedHarmlessly) {
    words[3] = GetParam().number;
    EXPECT_EQ(read(), ArgumentError::kPhoneNumberCharacter);
    const std::string message = argumentErrorMessage(refusal);
    EXPECT_EQ(message, std::string("zunkx: phone number holds \"") + GetParam().shown +
                           "\", which is no digit or separator (- ( ) . /); nothing dialled\n");
    // One line of printable ASCII, whatever the number held.
    for (std::size_t i = 0; i + 1 < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        EXPECT_TRUE(byte >= 32 && byte < 127) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, PhoneNumberCharacter,
    ::testing::Values(CharacterCase{"555\r1234", "\\x0D"},    // would end the dial command early
                      CharacterCase{"555\n", "\\x0A"},        // line feed
                      CharacterCase{"\x1b[0m", "\\x1B"},      // escape: the first character named
                      CharacterCase{"555\x7f", "\\x7F"},      // delete
                      CharacterCase{"\x01", "\\x01"},         // lowest control byte
                      CharacterCase{"555\x9b", "\\x9B"},      // the 8-bit CSI
                      CharacterCase{"555\xff", "\\xFF"},      // highest byte
                      CharacterCase{"555 1234", " "},         // a blank, given as one argument
                      CharacterCase{"5550101;S0=1&W", ";"},   // back to command mode
                      CharacterCase{"555-0101!9,1900", "!"},  // hook flash
                      CharacterCase{"T900-555-0101", "T"},    // tone dialling
                      CharacterCase{",900-555-0101", ","},    // pause
                      CharacterCase{"9W5550101", "W"},        // wait for dial tone
                      CharacterCase{"*72-555-0101", "*"},     // call forwarding
                      CharacterCase{"#31#555", "#"},          // exchange code
                      CharacterCase{"+49-555", "+"},          // not dialled by modems
                      CharacterCase{"555\"1", "\\x22"},       // a quote would end the quote
                      CharacterCase{"555\\1", "\\x5C"}));     // a backslash passes for an escape

TEST_F(ReadArguments, PhoneNumberMayHoldSeparators) {
    words[3] = "(555)555-0101.2/3";
    EXPECT_EQ(read(), ArgumentError::kNone);
    EXPECT_STREQ(settings.phoneNumber, "(555)555-0101.2/3");
}

TEST_F(ReadArguments, PhoneNumberNeedsADigit) {
    for (const char* number : {"", "--()", "/"}) {
        words[3] = number;
        EXPECT_EQ(read(), ArgumentError::kPhoneNumberWithoutDigit) << number;
        EXPECT_EQ(argumentErrorMessage(refusal),
                  "zunkx: phone number holds no digit; nothing dialled\n");
    }
}

// The length is judged first: an over-long number is told as such, whatever
// it holds.
TEST_F(ReadArguments, OverLongNumberIsToldByItsLength) {
    words[3] = std::string(80, ';');
    EXPECT_EQ(read(), ArgumentError::kPhoneNumberTooLong);
}

}  // namespace
}  // namespace zunkx

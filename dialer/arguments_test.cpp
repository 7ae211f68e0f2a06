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
        return readArguments(static_cast<int>(pointers.size()), pointers.data(), settings);
    }

    std::vector<const char*> pointers;
    DialerSettings settings;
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
    EXPECT_EQ(readArguments(0, nullptr, settings), ArgumentError::kTooFewArguments);
}

struct LengthCase {
    std::size_t position;
    std::size_t longestAccepted;
    ArgumentError tooLong;
};

class ArgumentLength : public ReadArguments, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ArgumentLength, AcceptsTheCapacityAndRefusesOneMore) {
    words[GetParam().position] = std::string(GetParam().longestAccepted, 'A');
    EXPECT_EQ(read(), ArgumentError::kNone);
    words[GetParam().position] += 'A';
    EXPECT_EQ(read(), GetParam().tooLong);
    EXPECT_NE(std::string(argumentErrorMessage(GetParam().tooLong)).find("longer than"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, ArgumentLength,
    ::testing::Values(LengthCase{3, 79, ArgumentError::kPhoneNumberTooLong},
                      LengthCase{5, 18, ArgumentError::kResetCommandTooLong},  // CR follows
                      LengthCase{6, 18, ArgumentError::kInitCommandTooLong},   // CR follows
                      LengthCase{7, 19, ArgumentError::kDialPrefixTooLong},
                      LengthCase{8, 99, ArgumentError::kOkResponseTooLong}));

class PhoneControlCharacter : public ReadArguments,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(PhoneControlCharacter, IsRefused) {
    words[3] = GetParam();
    EXPECT_EQ(read(), ArgumentError::kControlCharacterInPhoneNumber);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PhoneControlCharacter,
                         ::testing::Values("555\r1234",  // would end the dial command early
                                           "555\n",      // line feed
                                           "\x1b[0m",    // escape
                                           "555\x7f",    // delete
                                           "\x01"));     // lowest control byte

TEST_F(ReadArguments, PhoneNumberMayHoldDialModifiers) {
    words[3] = "9,W555-1234;";
    EXPECT_EQ(read(), ArgumentError::kNone);
    EXPECT_STREQ(settings.phoneNumber, "9,W555-1234;");
}

}  // namespace
}  // namespace zunkx

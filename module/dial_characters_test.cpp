#include "module/dial_characters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ringcheck {
namespace {

struct ShownCase {
    char c;
    const char* shown;
};

class ShowCharacter : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShowCharacter, QuotesItHarmlessly) {
    char shown[kShownCharacterSize];
    showCharacter(GetParam().c, shown);
    EXPECT_STREQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ShowCharacter,
    ::testing::Values(ShownCase{';', "\";\""},         // printable: as it is
                      ShownCase{' ', "\" \""},         // the blank is printable
                      ShownCase{'~', "\"~\""},         // the last printable one
                      ShownCase{'\t', "\"\\x09\""},    // control bytes escaped
                      ShownCase{'\x1b', "\"\\x1B\""},  // capital hex digits
                      ShownCase{'\0', "\"\\x00\""},    // the lowest byte
                      ShownCase{'\x7f', "\"\\x7F\""},  // delete
                      ShownCase{'\x9b', "\"\\x9B\""},  // the 8-bit CSI
                      ShownCase{'\xff', "\"\\xFF\""},  // the highest byte
                      ShownCase{'"', "\"\\x22\""},     // the quote would end the quote
                      ShownCase{'\\', "\"\\x5C\""}));  // a backslash would pass for an escape

// Whatever the byte, what a log line gets is printable ASCII that fits.
TEST(ShowCharacter, EveryByteComesOutPrintableAndTerminated) {
    for (int byte = 0; byte < 256; ++byte) {
        char shown[kShownCharacterSize];
        std::memset(shown, 'X', sizeof shown);
        showCharacter(static_cast<char>(byte), shown);
        const std::string text(shown, strnlen(shown, sizeof shown));
        ASSERT_LT(text.size(), sizeof shown) << byte;
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            ASSERT_TRUE(u >= 32 && u < 127) << byte;
        }
    }
}

}  // namespace
}  // namespace ringcheck

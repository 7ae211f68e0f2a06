#include "host/text/harmless_text.h"

#include <gtest/gtest.h>

#include <string>

namespace bbshost {
namespace {

// One input and what each destination makes of it.
struct HarmlessCase {
    const char* what;
    std::string in;
    std::string forLog;      // harmlessForLog
    std::string forScreen;   // harmlessForScreen
    std::string forFinding;  // harmlessForChecker
};

void PrintTo(const HarmlessCase& c, std::ostream* out) {
    *out << c.what;
}

class HarmlessText : public ::testing::TestWithParam<HarmlessCase> {};

TEST_P(HarmlessText, EachDestinationKeepsItsOwnRule) {
    const HarmlessCase& c = GetParam();
    EXPECT_EQ(harmlessForLog(c.in), c.forLog);
    EXPECT_EQ(harmlessForScreen(c.in), c.forScreen);
    EXPECT_EQ(harmlessForChecker(c.in), c.forFinding);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HarmlessText,
    ::testing::Values(
        // printable ASCII passes everywhere
        HarmlessCase{"plain", "Ann Lee 555-0100", "Ann Lee 555-0100", "Ann Lee 555-0100",
                     "Ann Lee 555-0100"},
        // C0 controls and DEL: '?' in a log and on the screen, hex in a finding
        HarmlessCase{"c0", std::string("a\r\nb\x1b[2J\x7f\0", 10), "a??b?[2J??", "a??b?[2J??",
                     "a\\x0D\\x0Ab\\x1B[2J\\x7F\\x00"},
        // a raw C1 byte (8-bit CSI): '?' in a log only, the screen's CP437 keeps it
        HarmlessCase{"raw c1", "x\x9by", "x?y", "x\x9by", "x\\x9By"},
        // the UTF-8 C1 control U+009B: one '?' in a log
        HarmlessCase{"utf-8 c1", "x\xc2\x9by", "x?y", "x\xc2\x9by", "x\\xC2\\x9By"},
        // a UTF-8 letter stays whole in a log, even with a continuation byte 0x80-0x9F
        HarmlessCase{"utf-8 letter", "\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac",
                     "\xc3\xa9\xe2\x82\xac", "\\xC3\\xA9\\xE2\\x82\\xAC"},
        // an overlong form is no UTF-8: its 0x80 is a raw C1 byte
        HarmlessCase{"overlong", "\xc0\x80", "\xc0?", "\xc0\x80", "\\xC0\\x80"},
        // a character cut short at the end is no UTF-8 either
        HarmlessCase{"cut short", "\xe2\x82", "\xe2?", "\xe2\x82", "\\xE2\\x82"},
        // bytes 0xA0-0xFF that are no UTF-8 stay in a log (CP437 letters)
        HarmlessCase{"high bytes", "\xa0\xff", "\xa0\xff", "\xa0\xff", "\\xA0\\xFF"}));

}  // namespace
}  // namespace bbshost

#include "dialer/harmless_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zunkx {
namespace {

struct HarmlessCase {
    std::string text;
    std::size_t size;
    const char* shown;
    std::size_t bytesShown;
};

class ShowHarmlessly : public ::testing::TestWithParam<HarmlessCase> {};

TEST_P(ShowHarmlessly, EscapesWhatCouldActAndFitsTheBuffer) {
    const HarmlessCase& c = GetParam();
    std::string out(c.size + 8, '#');  // room to see a write past `size`
    EXPECT_EQ(showHarmlessly(c.text, out.data(), c.size), c.bytesShown);
    EXPECT_STREQ(out.c_str(), c.shown);
    EXPECT_EQ(out.substr(c.size), std::string(8, '#'));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShowHarmlessly,
    ::testing::Values(
        // Printable ASCII as it is.
        HarmlessCase{"NO ANSWER", 80, "NO ANSWER", 9},
        // Control and 8-bit bytes escaped, with capital hex digits.
        HarmlessCase{"\x1b[2J", 80, "\\x1B[2J", 4},
        HarmlessCase{"\x9b\x7f\xff", 80, "\\x9B\\x7F\\xFF", 3},
        HarmlessCase{std::string("a\0b", 3), 80, "a\\x00b", 3},
        // A quote and a backslash too, so the text reads back unambiguously.
        HarmlessCase{"\"\\", 80, "\\x22\\x5C", 2},
        // Cut at a whole byte: "AB", a 4-byte escape and the terminator need 7.
        HarmlessCase{"AB\x01", 6, "AB", 2}, HarmlessCase{"AB\x01", 7, "AB\\x01", 3},
        HarmlessCase{"ABC", 3, "AB", 2}, HarmlessCase{"ABC", 1, "", 0}));

}  // namespace
}  // namespace zunkx

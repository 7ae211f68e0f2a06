#include "host/text/ascii_case.h"

#include <gtest/gtest.h>

namespace bbshost {
namespace {

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool lower = b >= 'a' && b <= 'z';
        const bool upper = b >= 'A' && b <= 'Z';
        EXPECT_EQ(upperAscii(c), lower ? static_cast<char>(b - 32) : c) << b;
        EXPECT_EQ(lowerAscii(c), upper ? static_cast<char>(b + 32) : c) << b;
    }
}

TEST(AsciiCase, NamesMatchButForTheCaseOfLetters) {
    EXPECT_TRUE(sameNameIgnoringCase("Door.Sys", "DOOR.SYS"));
    EXPECT_TRUE(sameNameIgnoringCase("", ""));
    EXPECT_FALSE(sameNameIgnoringCase("DOOR.SYS", "DOOR.SY"));
    // '@' and '`' sit next to the letters, 0x81 and 0x9A are CP437 ü and Ü.
    EXPECT_FALSE(sameNameIgnoringCase("@", "`"));
    EXPECT_FALSE(sameNameIgnoringCase("\x81", "\x9a"));
}

}  // namespace
}  // namespace bbshost

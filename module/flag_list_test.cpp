#include "module/flag_list.h"

#include <gtest/gtest.h>

namespace ringcheck {
namespace {

struct FlagBitCase {
    char c;
    std::uint32_t bit;
};

class FlagBit : public ::testing::TestWithParam<FlagBitCase> {};

TEST_P(FlagBit, SelectsItsBit) {
    EXPECT_EQ(flagBit(GetParam().c), GetParam().bit);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, FlagBit,
    ::testing::Values(FlagBitCase{'A', 1u << 31},  // flag 1 is the top bit
                      FlagBitCase{'a', 1u << 31},  // lower case is the same flag
                      FlagBitCase{'Z', 1u << 6},   // flag 26
                      FlagBitCase{'z', 1u << 6},   // flag 26 in lower case
                      FlagBitCase{'1', 1u << 5},   // flag 27
                      FlagBitCase{'6', 1u << 0},   // flag 32 is the bottom bit
                      FlagBitCase{'0', 1u << 6},   // aliases Z
                      FlagBitCase{'[', 1u << 5},   // the six after Z alias 1 to 6
                      FlagBitCase{'`', 1u << 0},   // the last of those six
                      FlagBitCase{'7', 0},         // past flag 32
                      FlagBitCase{'9', 0},         // past flag 32
                      FlagBitCase{'@', 0},         // flag 0 does not exist
                      FlagBitCase{' ', 0},         // below every flag
                      FlagBitCase{'{', 0},         // past the lower-case letters
                      FlagBitCase{'\xC4', 0},      // above 127: never a negative shift
                      FlagBitCase{'\x01', 0}));    // a control character

struct ListCase {
    const char* list;
    std::uint32_t flags;
    bool held;
};

class HoldsAllFlags : public ::testing::TestWithParam<ListCase> {};

TEST_P(HoldsAllFlags, CountsEveryCharacter) {
    EXPECT_EQ(holdsAllFlags(GetParam().flags, GetParam().list), GetParam().held);
}

constexpr std::uint32_t kA = 1u << 31;
constexpr std::uint32_t kB = 1u << 30;

INSTANTIATE_TEST_SUITE_P(Lists, HoldsAllFlags,
                         ::testing::Values(ListCase{"", 0, true},  // empty list: held by everyone
                                           ListCase{"AB", kA | kB, true},  // both held
                                           ListCase{"ab", kA | kB, true},  // case does not matter
                                           ListCase{"aB", kA, false},      // one missing
                                           ListCase{"AA", kA, true},       // twice, held
                                           ListCase{"AA", kB, false},      // twice, not held
                                           ListCase{"A7", 0xFFFFFFFFu, false}  // "7" is never held
                                           ));

TEST(FlagListChanges, SetAndClearOnlyTheNamedBits) {
    std::uint32_t flags = 1u;  // flag 6
    setFlagList(flags, "aB7 ");
    EXPECT_EQ(flags, kA | kB | 1u);
    clearFlagList(flags, "A9");
    EXPECT_EQ(flags, kB | 1u);
    setFlagList(flags, "");
    clearFlagList(flags, "");
    EXPECT_EQ(flags, kB | 1u);
}

TEST(FlagListChanges, LowerCaseListClearsWhatItSet) {
    std::uint32_t flags = 0;
    setFlagList(flags, "xy");
    EXPECT_EQ(flags, (1u << 8) | (1u << 7));
    clearFlagList(flags, "xy");
    EXPECT_EQ(flags, 0u);
}

}  // namespace
}  // namespace ringcheck

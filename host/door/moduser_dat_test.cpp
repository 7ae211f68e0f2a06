#include "host/door/moduser_dat.h"

#include <gtest/gtest.h>

namespace bbshost::door {
namespace {

constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kW = kA >> 22;
constexpr std::uint32_t kFlag1 = 0x20u;  // flag 1: no letter, not in flag set 1

struct ModUserCase {
    const char* what;
    std::uint16_t level;
    std::uint32_t flags;
    std::uint16_t nowLevel;
    std::uint32_t nowFlags;
    const char* bytes;
    const char* removalNotWritten = nullptr;
};

void PrintTo(const ModUserCase& c, std::ostream* out) {
    *out << c.what;
}

class ModUserTable : public ::testing::TestWithParam<ModUserCase> {};

TEST_P(ModUserTable, SaysTheSessionsChange) {
    const ModUserCase& c = GetParam();
    ModUserDat dat = modUserDat(c.level, c.flags, c.nowLevel, c.nowFlags);
    EXPECT_EQ(dat.bytes, c.bytes);
    EXPECT_EQ(dat.removalNotWritten.value_or(""), c.removalNotWritten ? c.removalNotWritten : "");
    EXPECT_EQ(changesNothing(c.level, c.flags, c.nowLevel, c.nowFlags),
              std::string(c.bytes) == "0\n\n\n\n\n\n\n");
}

INSTANTIATE_TEST_SUITE_P(Table, ModUserTable,
                         ::testing::Values(
                             // before the dialer: the attempt flag
                             ModUserCase{"attempt", 20, kA, 20, kA | kW, "0\n\n\nW\n\n\n\n"},
                             // verified: the level and the granted flag; the attempt flag set
                             // and cleared again in the session is no change
                             ModUserCase{"grant", 20, kA, 50, kA | kV, "0\n50\n\nV\n\n\n\n"},
                             // the sysop cleared nothing, the door removed the attempt mark
                             ModUserCase{"removal", 20, kA | kW, 20, kA, "0\n\n\n-W\n\n\n\n"},
                             // an earlier attempt mark cleared and V granted: one line cannot
                             // say both, the grant goes in
                             ModUserCase{"both", 20, kW, 50, kV, "0\n50\n\nV\n\n\n\n", "W"},
                             // flags 1-6 have no letter in flag set 1
                             ModUserCase{"digit flag", 20, 0, 20, kFlag1, "0\n\n\n\n\n\n\n"},
                             ModUserCase{"nothing", 20, kA, 20, kA, "0\n\n\n\n\n\n\n"},
                             // a lowered level is a new level too
                             ModUserCase{"lower level", 50, 0, 10, 0, "0\n10\n\n\n\n\n\n"}));

}  // namespace
}  // namespace bbshost::door

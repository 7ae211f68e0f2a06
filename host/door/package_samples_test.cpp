// What the door takes from the drop file each package really wrote, and
// that a session which changes nothing gives each file back byte for byte.

#include "host/dropfiles/testing/package_samples.h"

#include <gtest/gtest.h>

#include "host/dropfiles/door_sys.h"

namespace bbshost::door {
namespace {

constexpr std::uint32_t kA = 0x80000000u;

struct SampleReading {
    const char* file;
    std::string name;
    std::string voice;
    std::string data;  // as the door takes it
    std::uint16_t level;
    std::uint32_t flags;
    long user;
    const char* lineEnd;
};

void PrintTo(const SampleReading& c, std::ostream* out) {
    *out << c.file;
}

class PackageSamples : public ::testing::TestWithParam<SampleReading> {};

TEST_P(PackageSamples, ReadAsThePackageMeantThem) {
    const SampleReading& c = GetParam();
    const std::string bytes = testing::sampleBytes(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    DoorSys file;
    DoorCaller caller;
    auto result = parseDoorSys(bytes, c.file, file, caller);
    ASSERT_TRUE(result) << describeDropFileError(result.fault());
    EXPECT_EQ(caller.name, c.name);
    EXPECT_EQ(caller.voiceNumber, c.voice);
    EXPECT_EQ(caller.dataNumber, c.data);
    EXPECT_EQ(caller.level, c.level);
    EXPECT_EQ(caller.flags, c.flags);
    EXPECT_EQ(caller.userNumber, c.user);
    EXPECT_EQ(caller.node, 1);
    ASSERT_EQ(file.lines.size(), 52u);
    EXPECT_EQ(file.lines[0].end, c.lineEnd);
    // Nothing changed: the file comes back as the package wrote it.
    EXPECT_EQ(doorSysWithGrant(file, caller, caller.level, caller.flags), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackageSamples,
    ::testing::Values(
        // line 23 is flag set 1 in its columns
        SampleReading{"synchronet-3.22a-gap.DOOR.SYS", "Zed Caller", "555-0142", "555-0142", 50, kA,
                      1, "\n"},
        SampleReading{"synchronet-3.22a-52.DOOR.SYS", "Zed Caller", "555-0142", "555-0142", 50, kA,
                      1, "\n"},
        // line 13 is the real name: no number; line 23 a conference list: no flags
        SampleReading{"wwiv-5.9.door.sys", "Carol Caller", "555-555-0101", "", 30, 0, 2, "\n"},
        // the number ENiGMA writes for everyone, CR LF, a longer conference list
        SampleReading{"enigma-0.5.DOOR.SYS", "Carol Caller", "123-456-7890", "123-456-7890", 30, 0,
                      2, "\r\n"},
        // both numbers the caller gave at sign-up, line 23 empty, the password on line 14
        SampleReading{"mystic-1.10.DOOR.SYS", "Test Caller", "555-123-4567", "555-765-4321", 99, 0,
                      1, "\n"}));

}  // namespace
}  // namespace bbshost::door

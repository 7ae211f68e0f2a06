// What the door takes from the drop file each package really wrote, and
// that a session which changes nothing gives each file back byte for byte.

#include "host/dropfiles/testing/package_samples.h"

#include <gtest/gtest.h>

#include "host/dropfiles/door32_sys.h"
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

// What the drop file says of the caller's terminal: the samples as the
// packages wrote them (every one says ANSI), and the same files with the
// line set as a package writes it for a caller who chose ASCII.
struct EmulationCase {
    const char* file;
    int line;           // 20 of DOOR.SYS, 10 of DOOR32.SYS; 0: as written
    const char* value;  // in place of that line
    bool plainText;
};

void PrintTo(const EmulationCase& c, std::ostream* out) {
    *out << c.file << " line " << c.line << " \"" << c.value << "\"";
}

// The sample with line `line` (from 1) holding `value`, its line end kept.
std::string withLine(std::string bytes, int line, const std::string& value) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) {
        start = bytes.find('\n', start) + 1;
    }
    const std::size_t end = bytes.find_first_of("\r\n", start);
    return bytes.replace(start, end - start, value);
}

class DropFileEmulation : public ::testing::TestWithParam<EmulationCase> {};

TEST_P(DropFileEmulation, SaysWhetherTheCallerTakesPlainText) {
    const EmulationCase& c = GetParam();
    std::string bytes = testing::sampleBytes(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    if (c.line > 0) {
        bytes = withLine(bytes, c.line, c.value);
    }
    DoorSys file;
    DoorCaller caller;
    Door32Facts facts;
    const bool door32 = std::string(c.file).find("door32") != std::string::npos;
    auto error = door32 ? parseDoor32Sys(bytes, c.file, file, caller, facts)
                        : parseDoorSys(bytes, c.file, file, caller);
    ASSERT_TRUE(error) << describeDropFileError(error.fault());
    EXPECT_EQ(caller.plainText, c.plainText);
}

INSTANTIATE_TEST_SUITE_P(Table, DropFileEmulation,
                         ::testing::Values(
                             // as the packages wrote them for a telnet caller: ANSI ("GR", 1;
                             // Synchronet's "7E" says the terminal lacks code page 437, not ANSI)
                             EmulationCase{"synchronet-3.22a-gap.DOOR.SYS", 0, "", false},
                             EmulationCase{"synchronet-3.22a-52.DOOR.SYS", 0, "", false},
                             EmulationCase{"wwiv-5.9.door.sys", 0, "", false},
                             EmulationCase{"enigma-0.5.DOOR.SYS", 0, "", false},
                             EmulationCase{"mystic-1.10.DOOR.SYS", 0, "", false},
                             EmulationCase{"mystic-1.10.door32.sys", 0, "", false},
                             // "NG", no graphics, from each package's DOOR.SYS
                             EmulationCase{"synchronet-3.22a-gap.DOOR.SYS", 20, "NG", true},
                             EmulationCase{"synchronet-3.22a-52.DOOR.SYS", 20, "NG", true},
                             EmulationCase{"wwiv-5.9.door.sys", 20, "NG", true},
                             EmulationCase{"enigma-0.5.DOOR.SYS", 20, "NG",
                                           true},  // CR LF line ends
                             EmulationCase{"mystic-1.10.DOOR.SYS", 20, "NG", true},
                             // letter case and blanks do not count
                             EmulationCase{"mystic-1.10.DOOR.SYS", 20, " ng ", true},
                             // ANSI and RIP callers get the sequences; so does "7E", a terminal
                             // without code page 437 (Synchronet writes it for an ANSI one too)
                             EmulationCase{"mystic-1.10.DOOR.SYS", 20, "7E", false},
                             EmulationCase{"mystic-1.10.DOOR.SYS", 20, "GR", false},
                             EmulationCase{"mystic-1.10.DOOR.SYS", 20, "RIP", false},
                             // DOOR32.SYS line 10: 0 or the word ASCII is plain text
                             EmulationCase{"mystic-1.10.door32.sys", 10, "0", true},
                             EmulationCase{"mystic-1.10.door32.sys", 10, "ASCII", true},
                             EmulationCase{"mystic-1.10.door32.sys", 10, "ANSI", false},
                             // Avatar, RIP and Max Graphics all take ANSI's sequences
                             EmulationCase{"mystic-1.10.door32.sys", 10, "2", false}));

}  // namespace
}  // namespace bbshost::door

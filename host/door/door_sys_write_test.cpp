#include "host/door/door_sys_write.h"

#include <gtest/gtest.h>

#include "host/door/testing/sample_door_sys.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using testing::joinDoorSys;
using testing::sampleDoorSysLines;

// Letter flags count down from bit 31: C is two below A at bit 29, V is bit 10 and Z bit 6. Flags
// 1 to 6 take bits 5 to 0.
constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kC = kA >> 2;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kZ = kA >> 25;
constexpr std::uint32_t kFlag1 = 1u << 5;
constexpr std::uint32_t kFlag6 = 1u;

struct Read {
    DoorSys file;
    DoorCaller caller;
};

Read readOf(const std::string& bytes) {
    Read read;
    auto error = parseDoorSys(bytes, "DOOR.SYS", read.file, read.caller);
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_FALSE(error) << describeDropFileError(*error);
    return read;
}

// Needs `end` after the last line too. For "a\nb\n" `start` goes 0, 2, 4, and the loop stops with
// two lines.
std::vector<std::string> linesOf(const std::string& bytes, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t at = bytes.find(end, start);
        lines.push_back(bytes.substr(start, at - start));
        start = at + end.size();
    }
    return lines;
}

TEST(FlagColumns, EachLetterInItsOwnColumnABlankOtherwise) {
    EXPECT_EQ(flagColumns(0), std::string(26, ' '));
    EXPECT_EQ(flagColumns(kA | kC | kV | kZ), "A C                  V   Z");
    EXPECT_EQ(flagColumns(0xFFFFFFFFu), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // flags 1-6 have no column
    EXPECT_EQ(flagColumns(kFlag1 | kFlag6), std::string(26, ' '));
}

TEST(DoorSysWrite, NothingChangedGivesTheFileBackByteForByte) {
    // The added text becomes a 53rd line without a line end, and it must come back without one.
    std::string bytes = joinDoorSys(sampleDoorSysLines()) + "no end";
    Read read = readOf(bytes);
    EXPECT_EQ(doorSysWithGrant(read.file, read.caller, read.caller.level, read.caller.flags),
              bytes);
    // flags 1-6 cannot be written, so granting only them changes nothing either
    EXPECT_EQ(
        doorSysWithGrant(read.file, read.caller, read.caller.level, read.caller.flags | kFlag1),
        bytes);
}

TEST(DoorSysWrite, LevelAndFlagsGoToLines15And23AndNothingElseMoves) {
    for (const std::string end : {"\r\n", "\n"}) {
        std::vector<std::string> lines = sampleDoorSysLines();
        lines[22] = "1,2,3";  // the older form: rewritten as columns once the flags change
        Read read = readOf(joinDoorSys(lines, end));
        std::string written = doorSysWithGrant(read.file, read.caller, 50, kA | kV);
        std::vector<std::string> expected = lines;
        expected[kLevelLine - 1] = "50";
        expected[kFlagsLine - 1] = "A                    V    ";
        EXPECT_EQ(written, joinDoorSys(expected, end))
            << "line end " << (end.size() == 2 ? "CRLF" : "LF");
        EXPECT_EQ(linesOf(written, end).size(), 52u);
    }
}

TEST(DoorSysWrite, EachLineKeepsItsOwnEnd) {
    std::string bytes = joinDoorSys(sampleDoorSysLines(22), "\n") +
                        joinDoorSys({"A", "1", "12/31/99", "7"}, "\r\n");
    Read read = readOf(bytes);
    std::string written = doorSysWithGrant(read.file, read.caller, 100, kZ);
    std::string expected = bytes;
    std::size_t at = expected.find("\nA\r\n");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at + 1, 1, flagColumns(kZ));
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace bbshost::door

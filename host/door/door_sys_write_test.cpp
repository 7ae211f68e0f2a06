#include "host/door/door_sys_write.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/door/testing/sample_door_sys.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using testing::joinDoorSys;
using testing::sampleDoorSysLines;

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
    EXPECT_FALSE(error) << describeDropFileError(*error);
    return read;
}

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

TEST(DoorSysWrite, ReplacesTheFileWholeKeepingItsPermissions) {
    test_support::TempDir folder;
    std::string path = folder.file("DOOR.SYS");
    folder.write("DOOR.SYS", joinDoorSys(sampleDoorSysLines()));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    Read read = readOf(folder.read("DOOR.SYS"));
    ASSERT_FALSE(writeDoorSysBack(path, read.file, read.caller, 20, kV));
    Read again = readOf(folder.read("DOOR.SYS"));
    EXPECT_EQ(again.caller.level, 20);
    EXPECT_EQ(again.caller.flags, kV);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(DoorSysWrite, AFolderThatRefusesTheWriteLeavesTheOldFileAndSaysWhy) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    test_support::TempDir folder;
    std::string path = folder.file("DOOR.SYS");
    std::string bytes = joinDoorSys(sampleDoorSysLines());
    folder.write("DOOR.SYS", bytes);
    Read read = readOf(bytes);
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
    auto error = writeDoorSysBack(path, read.file, read.caller, 20, kV);
    chmod(folder.path().c_str(), 0700);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem, DropFileProblem::kCannotWrite);
    EXPECT_EQ(describeDropFileError(*error), path + ": cannot be written back (Permission denied)");
    EXPECT_EQ(folder.read("DOOR.SYS"), bytes);
}

TEST(DoorSysWrite, ARenameThatFailsLeavesNoTemporaryFileBehind) {
    test_support::TempDir folder;
    // A folder in the file's place cannot be renamed over, even by root.
    ASSERT_EQ(mkdir(folder.file("DOOR.SYS").c_str(), 0700), 0);
    folder.write("DOOR.SYS/keep", "x");
    Read read = readOf(joinDoorSys(sampleDoorSysLines()));
    auto error = writeDoorSysBack(folder.file("DOOR.SYS"), read.file, read.caller, 20, kV);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem, DropFileProblem::kCannotWrite);
    EXPECT_EQ(folder.read("DOOR.SYS/keep"), "x");
    std::vector<std::string> names;
    DIR* dir = opendir(folder.path().c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    EXPECT_EQ(names, std::vector<std::string>{"DOOR.SYS"});
}

}  // namespace
}  // namespace bbshost::door

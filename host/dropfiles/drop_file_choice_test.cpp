#include "host/dropfiles/drop_file_choice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/dropfiles/testing/sample_door_sys.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using test_support::TempDir;

// The DOOR.SYS sample's caller, Jo Caller, user 7 on node 3.
std::string door32(const std::string& realName = "Jo Caller", const std::string& user = "7",
                   const std::string& alias = "jo") {
    return "2\n0\n38400\nMystic 1.10 A38\n" + user + "\n" + realName + "\n" + alias +
           "\n100\n60\n1\n3\n";
}

const std::string kDoorSys = testing::joinDoorSys(testing::sampleDoorSysLines());

void setModified(const std::string& path, long seconds) {
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct ChoiceCase {
    const char* what = "";
    // The folder's files, with their times; an empty text: no such file.
    std::string doorSysName = "DOOR.SYS";
    std::string doorSys;
    long doorSysTime = 100;
    std::string door32Name = "DOOR32.SYS";
    std::string door32Text;
    long door32Time = 200;
    // What --door names: the folder ("") or a file in it.
    std::string given;
    // The file taken, or the refusal.
    std::optional<DropFileKind> kind;
    DropFileProblem problem = DropFileProblem::kCannotRead;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.what;
}

ChoiceCase taken(const char* what, std::string doorSys, std::string door32Text, DropFileKind kind,
                 long door32Time = 200) {
    ChoiceCase c;
    c.what = what;
    c.doorSys = std::move(doorSys);
    c.door32Text = std::move(door32Text);
    c.door32Time = door32Time;
    c.kind = kind;
    return c;
}

ChoiceCase refused(const char* what, std::string doorSys, std::string door32Text,
                   DropFileProblem problem) {
    ChoiceCase c;
    c.what = what;
    c.doorSys = std::move(doorSys);
    c.door32Text = std::move(door32Text);
    c.problem = problem;
    return c;
}

class DropFileChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DropFileChoice, TakesTheCallersFileOrRefuses) {
    const ChoiceCase& c = GetParam();
    TempDir folder;
    if (!c.doorSys.empty()) {
        folder.write(c.doorSysName, c.doorSys);
        setModified(folder.file(c.doorSysName), c.doorSysTime);
    }
    if (!c.door32Text.empty()) {
        folder.write(c.door32Name, c.door32Text);
        setModified(folder.file(c.door32Name), c.door32Time);
    }
    const std::string given = c.given.empty() ? folder.path() + "/" : folder.file(c.given);
    auto result = loadDropFileFrom(given);
    if (!c.kind) {
        ASSERT_FALSE(result) << "took " << result->path;
        EXPECT_EQ(result.fault().problem, c.problem) << describeDropFileError(result.fault());
        if (c.problem == DropFileProblem::kTwoCallers) {
            // One line that names both files, for bbs.log.
            const std::string line = describeDropFileError(result.fault());
            EXPECT_NE(line.find(folder.file(c.doorSysName)), std::string::npos) << line;
            EXPECT_NE(line.find(folder.file(c.door32Name)), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_EQ(line.find(testing::kSamplePassword), std::string::npos) << line;
        }
        return;
    }
    ASSERT_TRUE(result) << describeDropFileError(result.fault());
    const DropFile& dropFile = *result;
    EXPECT_EQ(dropFile.kind, *c.kind);
    EXPECT_EQ(dropFile.path,
              folder.file(*c.kind == DropFileKind::kDoor32Sys ? c.door32Name : c.doorSysName));
    EXPECT_EQ(dropFile.caller.userNumber, 7);
    // Where both were there, bbs.log is told which was taken.
    EXPECT_EQ(dropFile.notes.size(), !c.doorSys.empty() && !c.door32Text.empty() ? 1u : 0u);
}

ChoiceCase named(const char* what, std::string door32Name, std::string given) {
    ChoiceCase c;
    c.what = what;
    c.door32Name = std::move(door32Name);
    c.door32Text = door32();
    c.given = std::move(given);
    c.kind = DropFileKind::kDoor32Sys;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropFileChoice,
    ::testing::Values(
        // the same caller in both: the newer
        taken("door32 newer", kDoorSys, door32(), DropFileKind::kDoor32Sys),
        taken("door.sys newer", kDoorSys, door32(), DropFileKind::kDoorSys, 50),
        // on the same time stamp DOOR.SYS, for its numbers
        taken("same time", kDoorSys, door32(), DropFileKind::kDoorSys, 100),
        // DOOR.SYS may hold the alias; Mystic upper-cases it
        taken("alias matches", kDoorSys, door32("Joanna C", "7", "JO CALLER"),
              DropFileKind::kDoor32Sys),
        // blanks a package pads the name with do not make another caller
        taken("padded name", kDoorSys, door32("Jo Caller  "), DropFileKind::kDoor32Sys),
        // an earlier caller's DOOR.SYS beside this caller's DOOR32.SYS
        refused("other user number", kDoorSys, door32("Jo Caller", "8"),
                DropFileProblem::kTwoCallers),
        refused("other name", kDoorSys, door32("Max Other", "7", "max"),
                DropFileProblem::kTwoCallers),
        // neither decides when one cannot be read
        refused("broken door.sys", "COM0:\n", door32(), DropFileProblem::kMissingLine),
        refused("broken door32", kDoorSys, "2\n0\n", DropFileProblem::kMissingLine),
        // one alone, in any letter case
        taken("door32 alone", "", door32(), DropFileKind::kDoor32Sys),
        taken("door.sys alone", kDoorSys, "", DropFileKind::kDoorSys),
        named("lower case in folder", "door32.sys", ""),
        // --door FILE: the name says which reader
        named("named file", "door32.sys", "door32.sys"),
        named("named in other case", "door32.sys", "DOOR32.SYS"),
        // a copy kept under its package's name
        named("name ending in it", "mystic.door32.sys", "mystic.door32.sys"),
        refused("nothing there", "", "", DropFileProblem::kNotFound)));

}  // namespace
}  // namespace bbshost::door

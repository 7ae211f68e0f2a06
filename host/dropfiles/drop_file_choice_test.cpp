#include "host/dropfiles/drop_file_choice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Where both were there, bbs.log is told which was taken; a named file
    // with an older one beside it needs no word.
    const bool both = !c.doorSys.empty() && !c.door32Text.empty();
    const bool namedIsNewer = *c.kind == DropFileKind::kDoor32Sys ? c.door32Time >= c.doorSysTime
                                                                  : c.doorSysTime >= c.door32Time;
    EXPECT_EQ(dropFile.notes.size(), both && (c.given.empty() || !namedIsNewer) ? 1u : 0u);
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

// --door names `given` in a folder that holds both files, DOOR32.SYS at
// `door32Time` (DOOR.SYS at 100).
ChoiceCase besideNamed(const char* what, std::string given, std::string door32Text, long door32Time,
                       std::optional<DropFileKind> kind,
                       DropFileProblem problem = DropFileProblem::kCannotRead) {
    ChoiceCase c;
    c.what = what;
    c.doorSys = kDoorSys;
    c.door32Text = std::move(door32Text);
    c.door32Time = door32Time;
    c.given = std::move(given);
    c.kind = kind;
    c.problem = problem;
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
        refused("nothing there", "", "", DropFileProblem::kNotFound),
        // --door DOOR.SYS beside a newer DOOR32.SYS of another caller: an
        // earlier caller's DOOR.SYS (a DG entry's data under Mystic's D3)
        besideNamed("named door.sys older, other caller", "DOOR.SYS", door32("Max Other", "8"), 200,
                    std::nullopt, DropFileProblem::kTwoCallers),
        // the same under another user number alone
        besideNamed("named door.sys older, other number", "DOOR.SYS", door32("Jo Caller", "8"), 200,
                    std::nullopt, DropFileProblem::kTwoCallers),
        // a newer DOOR32.SYS that cannot be read leaves no way to tell
        besideNamed("named door.sys older, broken door32", "DOOR.SYS", "2\n0\n", 200, std::nullopt,
                    DropFileProblem::kTwoCallers),
        // the same caller in the newer one: the named file, with a note
        besideNamed("named door.sys older, same caller", "DOOR.SYS", door32(), 200,
                    DropFileKind::kDoorSys),
        // an older DOOR32.SYS of another caller is the stale one: ignored
        besideNamed("named door.sys newer, other caller", "DOOR.SYS", door32("Max Other", "8"), 50,
                    DropFileKind::kDoorSys),
        // on the same time stamp the named file stands
        besideNamed("named door.sys same time, other caller", "DOOR.SYS", door32("Max Other", "8"),
                    100, DropFileKind::kDoorSys),
        // the other way round: DOOR32.SYS named, a newer DOOR.SYS of another caller
        besideNamed("named door32 older, other caller", "DOOR32.SYS", door32("Max Other", "8"), 50,
                    std::nullopt, DropFileProblem::kTwoCallers),
        // DOOR32.SYS named, an older DOOR.SYS beside it: ignored
        besideNamed("named door32 newer", "DOOR32.SYS", door32(), 200, DropFileKind::kDoor32Sys)));

// A DOOR.SYS of another caller: `name`, user `user`.
std::string doorSysOf(const std::string& name, const std::string& user) {
    std::vector<std::string> lines = testing::sampleDoorSysLines();
    lines[kNameLine - 1] = name;
    lines[kUserNumberLine - 1] = user;
    return testing::joinDoorSys(lines);
}

struct FolderFile {
    std::string name;
    std::string text;
    long time = 100;
    std::string linkTo;  // not empty: a link to this name instead of a file
};

struct FolderCase {
    const char* what = "";
    std::vector<FolderFile> files;
    std::string given;  // "": the folder; else a name in it
    std::string taken;  // the name read; "": refused
    DropFileProblem problem = DropFileProblem::kCannotRead;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.what;
}

class DropFilesInOtherCases : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DropFilesInOtherCases, TakeTheCallersNewestOrRefuse) {
    const FolderCase& c = GetParam();
    TempDir folder;
    for (const FolderFile& file : c.files) {
        if (!file.linkTo.empty()) {
            ASSERT_EQ(symlink(file.linkTo.c_str(), folder.file(file.name).c_str()), 0);
            continue;
        }
        folder.write(file.name, file.text);
        setModified(folder.file(file.name), file.time);
    }
    const std::string given = c.given.empty() ? folder.path() + "/" : folder.file(c.given);
    auto loaded = loadDropFileFrom(given);
    if (c.taken.empty()) {
        ASSERT_FALSE(loaded) << "took " << loaded->path;
        const DropFileError& error = loaded.fault();
        EXPECT_EQ(error.problem, c.problem) << describeDropFileError(error);
        // One line for bbs.log naming every file and its caller, never the
        // password.
        const std::string line = describeDropFileError(error);
        for (const FolderFile& file : c.files) {
            EXPECT_NE(line.find(folder.file(file.name)), std::string::npos) << line;
        }
        EXPECT_NE(line.find("user 8"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find(testing::kSamplePassword), std::string::npos) << line;
        return;
    }
    ASSERT_TRUE(loaded) << describeDropFileError(loaded.fault());
    const DropFile& dropFile = *loaded;
    EXPECT_EQ(dropFile.path, folder.file(c.taken));
    EXPECT_EQ(dropFile.named, folder.file(c.taken));
    EXPECT_EQ(dropFile.caller.userNumber, 7);
    // bbs.log is told which was taken, and beside which.
    ASSERT_EQ(dropFile.notes.size(), 1u);
    EXPECT_EQ(dropFile.notes[0].find("took " + folder.file(c.taken)), 0u) << dropFile.notes[0];
}

const std::string kBob = doorSysOf("Bob Current", "8");

INSTANTIATE_TEST_SUITE_P(
    Table, DropFilesInOtherCases,
    ::testing::Values(
        // an hour-old DOOR.SYS of Alice beside Bob's door.sys
        FolderCase{"other caller lower case",
                   {{"DOOR.SYS", kDoorSys, 100, ""}, {"door.sys", kBob, 3700, ""}},
                   "",
                   "",
                   DropFileProblem::kTwoCallers},
        // the same, with the door told the upper-case name exactly
        FolderCase{"exact name with other caller beside",
                   {{"DOOR.SYS", kDoorSys, 100, ""}, {"door.sys", kBob, 3700, ""}},
                   "DOOR.SYS",
                   "",
                   DropFileProblem::kTwoCallers},
        // and the lower-case name exactly
        FolderCase{"exact lower name with other caller beside",
                   {{"DOOR.SYS", kBob, 100, ""}, {"door.sys", kDoorSys, 3700, ""}},
                   "door.sys",
                   "",
                   DropFileProblem::kTwoCallers},
        // DOOR32.SYS beside door32.sys
        FolderCase{"door32 in two cases",
                   {{"DOOR32.SYS", door32(), 100, ""},
                    {"door32.sys", door32("Bob Current", "8", "bob"), 3700, ""}},
                   "",
                   "",
                   DropFileProblem::kTwoCallers},
        // three files, the odd one out of another case and kind
        FolderCase{"three, one of another caller",
                   {{"DOOR.SYS", kDoorSys, 100, ""},
                    {"DOOR32.SYS", door32(), 200, ""},
                    {"door32.sys", door32("Bob Current", "8", "bob"), 300, ""}},
                   "",
                   "",
                   DropFileProblem::kTwoCallers},
        // one caller in both cases: the newer, whichever case
        FolderCase{"same caller, lower newer",
                   {{"DOOR.SYS", kDoorSys, 100, ""}, {"door.sys", kDoorSys, 200, ""}},
                   "",
                   "door.sys"},
        FolderCase{"same caller, upper newer",
                   {{"DOOR.SYS", kDoorSys, 300, ""}, {"door.sys", kDoorSys, 200, ""}},
                   "",
                   "DOOR.SYS"},
        // told the older name exactly: still the newer of the same caller
        FolderCase{"exact older name, same caller",
                   {{"DOOR.SYS", kDoorSys, 100, ""}, {"door.sys", kDoorSys, 200, ""}},
                   "DOOR.SYS",
                   "door.sys"},
        // on the same time stamp the first in sorted order
        FolderCase{"same caller, same time",
                   {{"DOOR.SYS", kDoorSys, 100, ""}, {"door.sys", kDoorSys, 100, ""}},
                   "",
                   "DOOR.SYS"},
        // DOOR32.SYS in two cases and a DOOR.SYS, all Jo's: the newest
        FolderCase{"three of one caller",
                   {{"DOOR.SYS", kDoorSys, 100, ""},
                    {"DOOR32.SYS", door32(), 300, ""},
                    {"door32.sys", door32("Jo Caller", "7", "JO"), 200, ""}},
                   "",
                   "DOOR32.SYS"},
        // a lower-case link to the file beside it is that one file
        FolderCase{"link to the other case",
                   {{"DOOR.SYS", kDoorSys, 100, ""},
                    {"DOOR32.SYS", door32(), 200, ""},
                    {"door.sys", "", 0, "DOOR.SYS"}},
                   "",
                   "DOOR32.SYS"}));

}  // namespace
}  // namespace bbshost::door

/*
 * Runs readDropFile against real files in a fresh temporary folder for each test. The first tests
 * cover how a name is matched, then how a folder stands for the drop file in it, and the last ones
 * what is refused or followed: a FIFO, a symbolic link, a file over the limit. Failures are
 * checked by problem code or by the full message.
 */
#include "host/dropfiles/drop_file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/dropfiles/door_sys.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using test_support::TempDir;

TEST(DropFileRead, FindsTheNameInAnyLetterCase) {
    TempDir folder;
    folder.write("door.sys", "lower");
    std::string found;
    std::string bytes;
    auto result = readDropFile(folder.file("DOOR.SYS"), found, bytes);
    ASSERT_TRUE(result) << describeDropFileError(result.fault());
    EXPECT_EQ(found, folder.file("door.sys"));
    EXPECT_EQ(bytes, "lower");
}

TEST(DropFileRead, TheExactNameWinsOverOtherCases) {
    TempDir folder;
    folder.write("door.sys", "lower");
    folder.write("DOOR.SYS", "upper");
    std::string found;
    std::string bytes;
    ASSERT_TRUE(readDropFile(folder.file("DOOR.SYS"), found, bytes));
    EXPECT_EQ(bytes, "upper");
}

// "Door.Sys" equals neither name exactly, so both files match and the search must give up.
TEST(DropFileRead, TwoFilesInOtherCasesAreNotGuessedBetween) {
    TempDir folder;
    folder.write("door.sys", "lower");
    folder.write("DOOR.SYS", "upper");
    std::string found = "untouched";
    std::string bytes;
    auto result = readDropFile(folder.file("Door.Sys"), found, bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, DropFileProblem::kAmbiguousName);
    // The path must not be set on failure, or a caller could go on with a file that was never
    // chosen.
    EXPECT_EQ(found, "untouched");
}

TEST(DropFileRead, ANodeFolderMeansTheDropFileInItInAnyLetterCase) {
    // Synchronet's %n names the node folder, with its trailing slash.
    TempDir folder;
    folder.write("door.sys", "lower");
    // With and without the slash, the joined path must hold exactly one.
    for (const std::string& given : {folder.path() + "/", folder.path()}) {
        std::string found;
        std::string bytes;
        auto result = readDropFile(given, found, bytes);
        ASSERT_TRUE(result) << describeDropFileError(result.fault());
        EXPECT_EQ(found, folder.file("door.sys")) << given;
        EXPECT_EQ(bytes, "lower");
    }
}

TEST(DropFileRead, ANodeFolderWithoutADropFileNamesTheFileLookedFor) {
    TempDir folder;
    // The folder is not empty, so the search has a name to reject, and the message must give the
    // path with DOOR.SYS rather than the folder passed in.
    folder.write("XTRN.DAT", "not the drop file");
    std::string found;
    std::string bytes;
    auto result = readDropFile(folder.path() + "/", found, bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(describeDropFileError(result.fault()),
              folder.file("DOOR.SYS") + ": no such file, in any letter case");
}

TEST(DropFileRead, AMissingFileIsNamed) {
    TempDir folder;
    std::string found;
    std::string bytes;
    auto result = readDropFile(folder.file("DOOR.SYS"), found, bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(describeDropFileError(result.fault()),
              folder.file("DOOR.SYS") + ": no such file, in any letter case");
}

TEST(DropFileRead, AFifoIsRefusedWithoutWaitingForAWriter) {
    TempDir folder;
    // Nothing opens the other end, so an open that waits for a writer would hang the test here
    // instead of failing it.
    ASSERT_EQ(mkfifo(folder.file("DOOR.SYS").c_str(), 0600), 0);
    std::string found;
    std::string bytes;
    auto result = readDropFile(folder.file("DOOR.SYS"), found, bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, DropFileProblem::kNotRegularFile);
}

TEST(DropFileRead, ALinkIsFollowedSoTheWriteBackReplacesItsTarget) {
    TempDir folder;
    folder.write("real.sys", "bytes");
    ASSERT_EQ(symlink("real.sys", folder.file("DOOR.SYS").c_str()), 0);
    std::string found;
    std::string bytes;
    ASSERT_TRUE(readDropFile(folder.file("DOOR.SYS"), found, bytes));
    // readDropFile returns a fully resolved path, so this equality also needs the temporary
    // folder's own path to be free of links.
    EXPECT_EQ(found, folder.file("real.sys"));
}

TEST(DropFileRead, AFileLargerThanAnyDropFileIsNotReadToTheEnd) {
    TempDir folder;
    // One byte over the limit is the smallest size refused; a file of exactly kMaxDropFileBytes
    // still passes the size check.
    folder.write("DOOR.SYS", std::string(kMaxDropFileBytes + 1, 'x'));
    std::string found;
    std::string bytes;
    auto result = readDropFile(folder.file("DOOR.SYS"), found, bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, DropFileProblem::kTooLarge);
}

}  // namespace
}  // namespace bbshost::door

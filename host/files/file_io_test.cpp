/*
 * Runs the file functions against real files in a temporary folder, created anew for each test.
 * The read limits are tested as a table of cases through one parameterized test; FIFOs, missing
 * files, comparison and replacement have tests of their own. Failure tests check what is left
 * behind as well as the error code: the caller's text, the old file and the folder's entries.
 */
#include "host/files/file_io.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

using test_support::TempDir;

// One row of the table: `content` is written to a file, read within `limits`, and must give
// `error`. `what` is printed when a check fails, to tell the rows apart.
struct ReadCase {
    const char* what;
    std::string content;
    ReadLimits limits;
    int error;
};

class ReadWholeFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWholeFileTest, ReadsWithinItsLimitsOrLeavesTheTextAlone) {
    const ReadCase& c = GetParam();
    TempDir dir;
    dir.write("f", c.content);
    // A non-empty start value shows both that success replaces the text instead of appending and
    // that failure leaves it alone.
    std::string text = "before";
    EXPECT_EQ(readWholeFile(dir.file("f"), text, c.limits), c.error) << c.what;
    EXPECT_EQ(text, c.error == 0 ? c.content : "before") << c.what;
}

const std::string kBig(200000, 'x');  // several pieces of the read loop

// The limits are given in the order maxBytes, regularOnly, room; `{5, true, 0}` is a cap of 5
// bytes on plain files only.
INSTANTIATE_TEST_SUITE_P(
    Limits, ReadWholeFileTest,
    ::testing::Values(
        // No limits: the whole file, over several reads.
        ReadCase{"unlimited", kBig, {}, 0},
        // Exactly the cap is still allowed.
        ReadCase{"at the cap", "12345", {5, true, 0}, 0},
        // One byte over the cap is refused, not cut.
        ReadCase{"over the cap", "123456", {5, true, 0}, kFileTooLarge},
        // A cap met only after several pieces.
        ReadCase{"over the cap late", kBig, {150000, false, 0}, kFileTooLarge},
        // An empty file is no error.
        ReadCase{"empty", "", {5, true, 0}, 0}));

TEST(ReadWholeFile, AFifoIsRefusedWithoutWaitingWhenOnlyPlainFilesAreRead) {
    TempDir dir;
    // No process opens the FIFO for writing, so a blocking open would hang the test here instead
    // of failing it.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::string text;
    EXPECT_EQ(readWholeFile(dir.file("fifo"), text, ReadLimits{.regularOnly = true}),
              kNotRegularFile);
}

TEST(ReadWholeFile, AMissingFileIsEnoent) {
    TempDir dir;
    std::string text;
    EXPECT_EQ(readWholeFile(dir.file("none"), text), ENOENT);
}

TEST(FileHolds, TellsTheSameBytesFromADifferenceAnywhere) {
    TempDir dir;
    std::string same = kBig;
    dir.write("f", same);
    bool result = false;
    ASSERT_EQ(fileHolds(dir.file("f"), same, result), 0);
    EXPECT_TRUE(result);
    std::string changedLate = kBig;
    // The change is in the last byte, so every earlier piece matches and the comparison has to go
    // on to the end.
    changedLate[kBig.size() - 1] = 'y';
    ASSERT_EQ(fileHolds(dir.file("f"), changedLate, result), 0);
    EXPECT_FALSE(result);
    // One byte shorter: the sizes differ, which is decided before any content is compared.
    ASSERT_EQ(fileHolds(dir.file("f"), kBig.substr(1), result), 0);
    EXPECT_FALSE(result);
    EXPECT_EQ(fileHolds(dir.file("none"), same, result), ENOENT);
}

// A drop file or users.ini replaced whole keeps the sysop's permissions.
TEST(WriteFileAtomically, ReplacesTheFileWholeKeepingItsPermissions) {
    TempDir dir;
    dir.write("f", "old");
    // 0640 differs from both the 0600 of a fresh temporary file and the 0644 default, so neither
    // can pass for the kept mode.
    ASSERT_EQ(chmod(dir.file("f").c_str(), 0640), 0);
    ASSERT_EQ(writeFileAtomically(dir.file("f"), "new"), 0);
    EXPECT_EQ(dir.read("f"), "new");
    struct stat info {};
    ASSERT_EQ(stat(dir.file("f").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(WriteFileAtomically, AFolderThatRefusesTheWriteLeavesTheOldFile) {
    // Permission bits do not stop root, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    TempDir dir;
    dir.write("f", "old");
    // Without write permission on the folder the temporary file cannot be created, which is where
    // EACCES comes from.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    const int error = writeFileAtomically(dir.file("f"), "new");
    // Write permission returns before the checks, because entries of a read-only folder cannot be
    // removed at cleanup.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(dir.read("f"), "old");
}

TEST(WriteFileAtomically, ARenameThatFailsLeavesNoTemporaryFileBehind) {
    TempDir dir;
    // A folder in the file's place cannot be renamed over, even by root.
    ASSERT_EQ(mkdir(dir.file("f").c_str(), 0700), 0);
    // The file inside makes the folder non-empty and shows afterwards that its content was not
    // touched.
    dir.write("f/keep", "x");
    EXPECT_NE(writeFileAtomically(dir.file("f"), "new"), 0);
    EXPECT_EQ(dir.read("f/keep"), "x");
    std::vector<std::string> names;
    DIR* folder = opendir(dir.path().c_str());
    ASSERT_NE(folder, nullptr);
    while (dirent* entry = readdir(folder)) {
        // Skips "." and "..". A leftover temporary file would be named "f." plus six characters,
        // so it would still be listed and fail the comparison.
        if (entry->d_name[0] != '.') {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(folder);
    EXPECT_EQ(names, std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace bbshost

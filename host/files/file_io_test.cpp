#include "host/files/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

using test_support::TempDir;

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
    std::string text = "before";
    EXPECT_EQ(readWholeFile(dir.file("f"), text, c.limits), c.error) << c.what;
    EXPECT_EQ(text, c.error == 0 ? c.content : "before") << c.what;
}

const std::string kBig(200000, 'x');  // several pieces of the read loop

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
    changedLate[kBig.size() - 1] = 'y';
    ASSERT_EQ(fileHolds(dir.file("f"), changedLate, result), 0);
    EXPECT_FALSE(result);
    ASSERT_EQ(fileHolds(dir.file("f"), kBig.substr(1), result), 0);
    EXPECT_FALSE(result);
    EXPECT_EQ(fileHolds(dir.file("none"), same, result), ENOENT);
}

}  // namespace
}  // namespace bbshost

#include "host/door/hangup_now.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

TEST(HangupNow, TheNodeFolderIsTheBbssOwnOrElseTheDropFilesFolder) {
    EXPECT_EQ(nodeFolder("/sbbs/node3/", "/sbbs/xtrn/ringcheck/DOOR.SYS"), "/sbbs/node3");
    EXPECT_EQ(nodeFolder(nullptr, "/sbbs/node3/DOOR.SYS"), "/sbbs/node3");
    EXPECT_EQ(nodeFolder("", "/DOOR.SYS"), "/");
    EXPECT_EQ(nodeFolder(nullptr, "DOOR.SYS"), ".");
}

TEST(HangupNow, CreatesAnEmptyFileAndKeepsOneThatIsThere) {
    test_support::TempDir folder;
    ASSERT_EQ(createHangupFile(folder.path()), 0);
    EXPECT_EQ(folder.read("hangup.now"), "");
    folder.write("hangup.now", "x");
    ASSERT_EQ(createHangupFile(folder.path()), 0);
    EXPECT_EQ(folder.read("hangup.now"), "x");
}

TEST(HangupNow, ALinkInItsPlaceIsNotFollowed) {
    test_support::TempDir folder;
    ASSERT_EQ(symlink(folder.file("elsewhere").c_str(), folder.file("hangup.now").c_str()), 0);
    EXPECT_EQ(createHangupFile(folder.path()), ELOOP);
    struct stat info {};
    EXPECT_NE(stat(folder.file("elsewhere").c_str(), &info), 0);
}

TEST(HangupNow, AMissingFolderGivesTheReason) {
    EXPECT_EQ(createHangupFile("/nonexistent-node-folder"), ENOENT);
}

}  // namespace
}  // namespace bbshost::door

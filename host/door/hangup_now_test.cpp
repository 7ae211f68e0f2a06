/*
 * Checks the choice of node folder and the making and removing of hangup.now, using real files and
 * links in temporary folders. Failures are compared by errno value through codeOf, so a change in
 * the open flags or in the lstat and unlink order shows up as a different code.
 */
#include "host/door/hangup_now.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/door/door_start.h"
#include "host/dropfiles/testing/sample_door_sys.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

// 0 for done, else the errno value: the values are what these tests pin.
template <typename T>
int codeOf(const Result<T, FileError>& result) {
    return result ? 0 : result.fault().code;
}

TEST(HangupNow, TheNodeFolderIsTheBbssOwnOrElseTheDropFilesFolder) {
    // The environment's folder wins over the drop file's, and its trailing slash is dropped.
    EXPECT_EQ(nodeFolder("/sbbs/node3/", "/sbbs/xtrn/ringcheck/DOOR.SYS"), "/sbbs/node3");
    EXPECT_EQ(nodeFolder(nullptr, "/sbbs/node3/DOOR.SYS"), "/sbbs/node3");
    // An empty variable counts as unset. The only slash is at position 0, where cutting the path
    // there would leave an empty string instead of "/".
    EXPECT_EQ(nodeFolder("", "/DOOR.SYS"), "/");
    EXPECT_EQ(nodeFolder(nullptr, "DOOR.SYS"), ".");
}

// The package's drop file a link into another folder, named as a file or
// by its folder: the node folder is the link's, and only the write-back
// of the drop file itself goes to the target.
TEST(HangupNow, TheNodeFolderOfALinkedDropFileIsTheLinksFolder) {
    test_support::TempDir board;
    ASSERT_TRUE(board.makeFolder("node1"));
    ASSERT_TRUE(board.makeFolder("shared"));
    board.write("shared/DOOR.SYS", testing::joinDoorSys(testing::sampleDoorSysLines()));
    // A relative link target is resolved from the link's own folder, node1, hence the "../".
    ASSERT_EQ(symlink("../shared/DOOR.SYS", board.file("node1/DOOR.SYS").c_str()), 0);
    for (const std::string& given : {board.file("node1/DOOR.SYS"), board.file("node1") + "/"}) {
        auto drop = loadDropFile(given);
        ASSERT_TRUE(drop) << given << ": " << drop.fault().text;
        // named keeps the link's folder while records->path() is the resolved target, so the two
        // must differ here.
        EXPECT_EQ(nodeFolder(nullptr, drop->named), board.file("node1")) << given;
        EXPECT_EQ(drop->records->path(), board.file("shared/DOOR.SYS")) << given;
    }
}

TEST(HangupNow, CreatesAnEmptyFileAndKeepsOneThatIsThere) {
    test_support::TempDir folder;
    ASSERT_EQ(codeOf(createHangupFile(folder.path())), 0);
    EXPECT_EQ(folder.read("hangup.now"), "");
    // The content shows whether the second call truncates: opening with O_TRUNC would leave "".
    folder.write("hangup.now", "x");
    ASSERT_EQ(codeOf(createHangupFile(folder.path())), 0);
    EXPECT_EQ(folder.read("hangup.now"), "x");
}

TEST(HangupNow, ALinkInItsPlaceIsNotFollowed) {
    test_support::TempDir folder;
    ASSERT_EQ(symlink(folder.file("elsewhere").c_str(), folder.file("hangup.now").c_str()), 0);
    // ELOOP is what open gives for a link under O_NOFOLLOW. The target does not exist, so a
    // followed link with O_CREAT would have created it, which the stat below would find.
    EXPECT_EQ(codeOf(createHangupFile(folder.path())), ELOOP);
    struct stat info {};
    EXPECT_NE(stat(folder.file("elsewhere").c_str(), &info), 0);
}

TEST(HangupNow, OneLeftByAnEarlierSessionIsRemoved) {
    test_support::TempDir folder;
    folder.write("hangup.now", "");
    auto found = removeStaleHangupFile(folder.path());
    ASSERT_EQ(codeOf(found), 0);
    EXPECT_TRUE(*found);
    struct stat info {};
    // lstat looks at the name itself, so even a dangling link left behind would fail this.
    EXPECT_NE(lstat(folder.file("hangup.now").c_str(), &info), 0);
    // The second call finds nothing, and ENOENT is then reported as false, not as a failure.
    found = removeStaleHangupFile(folder.path());
    ASSERT_EQ(codeOf(found), 0);
    EXPECT_FALSE(*found);
}

TEST(HangupNow, AStaleLinkIsRemovedAndItsTargetKept) {
    test_support::TempDir folder;
    folder.write("keep", "x");
    // unlink works on the link itself, so "keep" must survive with its content.
    ASSERT_EQ(symlink(folder.file("keep").c_str(), folder.file("hangup.now").c_str()), 0);
    auto found = removeStaleHangupFile(folder.path());
    ASSERT_EQ(codeOf(found), 0);
    EXPECT_TRUE(*found);
    EXPECT_EQ(folder.read("keep"), "x");
}

TEST(HangupNow, OneThatCannotBeRemovedGivesTheReason) {
    test_support::TempDir folder;
    // A folder of that name passes the lstat but cannot be unlinked; Linux answers EISDIR, where
    // other systems may give EPERM.
    ASSERT_TRUE(folder.makeFolder("hangup.now"));
    EXPECT_EQ(codeOf(removeStaleHangupFile(folder.path())), EISDIR);
}

TEST(HangupNow, AMissingFolderGivesTheReason) {
    // O_CREAT makes the file but not its parent folder. removeStaleHangupFile would instead report
    // the same ENOENT as false.
    EXPECT_EQ(codeOf(createHangupFile("/nonexistent-node-folder")), ENOENT);
}

}  // namespace
}  // namespace bbshost::door

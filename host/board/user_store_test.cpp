#include "host/board/user_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "host/board/users_file.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

using test_support::TempDir;

TEST(UserStore, MissingFileAndMissingRecordAreReported) {
    TempDir folder;
    UserStore store(folder.file("users.ini"));
    ringcheck::UserRecord record;
    auto result = store.load(0, record);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kMissingFile);
    EXPECT_EQ(result.fault().file, "users.ini");

    folder.write("users.ini", "[user 0]\nname=A\n");
    result = store.load(3, record);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kNoSuchRecord);
}

TEST(UserStore, AFaultyFileIsLeftAloneOnWrite) {
    TempDir folder;
    const std::string broken = "[user 0]\nlevel=high\n";
    folder.write("users.ini", broken);
    UserStore store(folder.file("users.ini"));
    ringcheck::UserRecord record;
    std::strcpy(record.name, "A");
    auto result = store.store(0, record);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kBadLevel);
    EXPECT_EQ(result.fault().line, 2);
    EXPECT_EQ(folder.read("users.ini"), broken);
}

TEST(UserStore, KeepsPermissionsAndLeavesNoTemporaryFiles) {
    TempDir folder;
    folder.write("users.ini", "[user 0]\nname=A\n");
    chmod(folder.file("users.ini").c_str(), 0600);
    UserStore store(folder.file("users.ini"));
    ringcheck::UserRecord record;
    std::strcpy(record.name, "B");
    ASSERT_TRUE(store.store(0, record));
    struct stat info {};
    ASSERT_EQ(stat(folder.file("users.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Only the file and its lock file are left.
    int entries = 0;
    for (const char* name : {"users.ini", "users.ini.lock"}) {
        entries += access(folder.file(name).c_str(), F_OK) == 0;
    }
    EXPECT_EQ(entries, 2);
    std::string listing;
    FILE* ls = popen(("ls " + folder.path()).c_str(), "r");
    char buffer[256];
    while (fgets(buffer, sizeof buffer, ls)) {
        listing += buffer;
    }
    pclose(ls);
    EXPECT_EQ(listing, "users.ini\nusers.ini.lock\n");
}

// A user file kept in DOS form stays in it: every line that was not changed
// comes back byte for byte, CR included, and the changed ones match.
TEST(UserStore, ADosFileKeepsItsLineEnds) {
    TempDir folder;
    folder.write("users.ini",
                 "; edited on DOS\r\n[user 0]\r\nname=A\r\nlevel=1\r\n\r\n[user 1]\r\n"
                 "name=B\r\ncity=Here\r\n");
    UserStore store(folder.file("users.ini"));
    ringcheck::UserRecord record;
    std::strcpy(record.name, "A");
    record.level = 7;
    ASSERT_TRUE(store.store(0, record));
    EXPECT_EQ(folder.read("users.ini"),
              "; edited on DOS\r\n[user 0]\r\nname=A\r\nlevel=7\r\nflags=\r\nvoice=\r\n"
              "data=\r\n\r\n[user 1]\r\nname=B\r\ncity=Here\r\n");
}

// The byte-order mark Windows Notepad writes survives the store's atomic
// replace, and the record reads back.
TEST(UserStore, AByteOrderMarkSurvivesAWrite) {
    TempDir folder;
    folder.write("users.ini", "\xEF\xBB\xBF[user 0]\r\nname=A\r\nlevel=1\r\n");
    UserStore store(folder.file("users.ini"));
    ringcheck::UserRecord record;
    ASSERT_TRUE(store.load(0, record));
    record.level = 7;
    ASSERT_TRUE(store.store(0, record));
    EXPECT_EQ(folder.read("users.ini"),
              "\xEF\xBB\xBF[user 0]\r\nname=A\r\nlevel=7\r\nflags=\r\nvoice=\r\ndata=\r\n");
    UserStore again(folder.file("users.ini"));
    ASSERT_TRUE(again.load(0, record));
    EXPECT_EQ(record.level, 7);
}

// The store keeps the file it read, but never past a change: what another
// session or the sysop wrote is seen by the next load, and kept by the next
// store, even when the file kept its size.
TEST(UserStore, AChangedFileIsReadAgain) {
    TempDir folder;
    folder.write("users.ini", "[user 0]\nname=A\nlevel=10\n\n[user 1]\nname=B\nlevel=10\n");
    UserStore mine(folder.file("users.ini"));
    UserStore other(folder.file("users.ini"));
    ringcheck::UserRecord record;
    ASSERT_TRUE(mine.load(1, record));
    // Another session writes record 1, the file keeping its size.
    ringcheck::UserRecord theirs;
    ASSERT_TRUE(other.load(1, theirs));
    theirs.level = 20;
    ASSERT_TRUE(other.store(1, theirs));
    ASSERT_TRUE(mine.load(1, record));
    EXPECT_EQ(record.level, 20);
    // The sysop edits the file in place.
    {
        std::ofstream edit(folder.file("users.ini"), std::ios::in | std::ios::out);
        edit.seekp(0, std::ios::end);
        edit << "[user 2]\nname=Sysop's new caller\n";
    }
    ASSERT_TRUE(mine.load(2, record));
    EXPECT_STREQ(record.name, "Sysop's new caller");
    // Another write of record 1 after our last look; ours keeps it.
    theirs.level = 30;
    ASSERT_TRUE(other.store(1, theirs));
    ASSERT_TRUE(mine.load(0, record));
    record.level = 99;
    theirs.level = 40;
    ASSERT_TRUE(other.store(1, theirs));
    ASSERT_TRUE(mine.store(0, record));
    EXPECT_EQ(folder.read("users.ini"),
              "[user 0]\nname=A\nlevel=99\nflags=\nvoice=\ndata=\n\n[user 1]\nname=B\nlevel=40\n"
              "flags=\nvoice=\ndata=\n[user 2]\nname=Sysop's new caller\n");
}

// Several sessions, each its own process on its own record, writing over and
// over at the same time: without the lock and the re-read under it, one
// session's rename would drop another's record.
TEST(UserStore, ConcurrentSessionsOnDifferentRecordsLoseNothing) {
    TempDir folder;
    folder.write("users.ini", "; shared\n[user 0]\nname=seed\nnote=keep me\n");
    constexpr int kSessions = 6;
    constexpr int kWrites = 25;
    std::vector<pid_t> children;
    for (int session = 1; session <= kSessions; ++session) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            UserStore store(folder.file("users.ini"));
            for (int round = 1; round <= kWrites; ++round) {
                ringcheck::UserRecord record;
                std::snprintf(record.name, sizeof record.name, "session %d", session);
                record.level = static_cast<std::uint16_t>(round);
                if (!store.store(session, record)) {
                    _exit(1);
                }
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    UserStore store(folder.file("users.ini"));
    for (int session = 1; session <= kSessions; ++session) {
        ringcheck::UserRecord record;
        ASSERT_TRUE(store.load(session, record)) << "record " << session << " lost";
        EXPECT_EQ(record.level, kWrites);
    }
    EXPECT_NE(folder.read("users.ini").find("note=keep me\n"), std::string::npos);
}

}  // namespace
}  // namespace bbshost

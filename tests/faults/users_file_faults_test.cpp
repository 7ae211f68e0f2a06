// users.ini under the host's user store when sessions die or crowd in:
//   - a session killed with SIGKILL in the middle of writing leaves the old
//     file or the new one, whole, and the next session can still write;
//   - eight sessions writing their own records at once, fifty times each,
//     lose no update of any other session.
//   - one caller on two sessions of the real bbs-host: the later one, which
//     changed nothing, keeps the attempt flag the first one wrote.
// Sessions are child processes using the host's UserStore, as bbs-host does
// at the end of each session, or bbs-host itself on a pty.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/board/user_store.h"
#include "host/board/users_file.h"
#include "tests/support/demo_board.h"
#include "tests/support/programs.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace faults {

using namespace test_support;
namespace {

constexpr int kRecords = 500;

std::string usersFile() {
    std::string text = "; the board's callers\n";
    for (int n = 0; n < kRecords; ++n) {
        text += "[user " + std::to_string(n) + "]\nname=Caller " + std::to_string(n) +
                "\nlevel=10\nflags=A\nvoice=555-" + std::to_string(1000 + n) +
                "\nlocation=Springfield\n\n";
    }
    return text;
}

void setName(ringcheck::UserRecord& record, const std::string& name) {
    std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
}

// The file as it stands must parse whole: every record there, in order.
::testing::AssertionResult wholeFile(const std::string& path, bbshost::UsersFile& users) {
    const std::string text = readFile(path);
    if (auto status = bbshost::parseUsers(text, "users.ini", users); !status) {
        return ::testing::AssertionFailure() << bbshost::describeBoardError(status.fault());
    }
    if (users.sections.size() != static_cast<std::size_t>(kRecords)) {
        return ::testing::AssertionFailure() << users.sections.size() << " records";
    }
    return ::testing::AssertionSuccess();
}

TEST(UsersFileUnderSigkill, IsTheOldOrTheNewFileWhole) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.file("users.ini");
    writeFile(path, usersFile());
    bbshost::UserStore store(path);
    int lastSeen = -1;
    for (int round = 0; round < 30; ++round) {
        const pid_t session = ::fork();
        ASSERT_GE(session, 0);
        if (session == 0) {
            // Writes record 7 over and over until it is killed.
            ringcheck::UserRecord record;
            if (!store.load(7, record)) {
                ::_exit(2);
            }
            for (int i = 0;; ++i) {
                setName(record, "round " + std::to_string(round) + " write " + std::to_string(i));
                if (!store.store(7, record)) {
                    ::_exit(3);
                }
            }
        }
        // Kill points spread over the write: from at once to ~30 ms in.
        ::usleep(static_cast<useconds_t>(1000 * round));
        ::kill(session, SIGKILL);
        const Ended ended = waitProgram(session, 10);
        ASSERT_TRUE(ended.finished) << "the killed session did not end";
        ASSERT_EQ(ended.signal, SIGKILL) << "the session ended on its own: " << ended.exitCode;

        bbshost::UsersFile users;
        ASSERT_TRUE(wholeFile(path, users)) << "after round " << round;
        ringcheck::UserRecord seven, other;
        ASSERT_TRUE(bbshost::findUser(users, 7, seven));
        ASSERT_TRUE(bbshost::findUser(users, kRecords - 1, other));
        EXPECT_STREQ(other.name, ("Caller " + std::to_string(kRecords - 1)).c_str());
        // Record 7 is the one before or one written in some round so far.
        const std::string name = seven.name;
        if (name.rfind("round ", 0) == 0) {
            const int writtenIn = std::stoi(name.substr(6));
            EXPECT_LE(writtenIn, round);
            EXPECT_GE(writtenIn, lastSeen);
            lastSeen = writtenIn;
        } else {
            EXPECT_EQ(name, "Caller 7");
        }
    }
    // A kill between creating the temporary file and renaming it leaves
    // that file behind; it is never read, but the sysop should know.
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        leftovers += entry.path().filename().string().rfind("users.ini.", 0) == 0 &&
                     entry.path().filename() != "users.ini.lock";
    }
    RecordProperty("leftover_temporary_files", leftovers);
    std::printf("temporary files left by the kills: %d\n", leftovers);
    // The lock died with its holder: the next session writes as usual.
    ringcheck::UserRecord record;
    ASSERT_TRUE(store.load(7, record));
    setName(record, "after the kills");
    ASSERT_TRUE(store.store(7, record));
    ASSERT_TRUE(store.load(7, record));
    EXPECT_STREQ(record.name, "after the kills");
}

TEST(UsersFileUnderConcurrentSessions, LosesNoUpdate) {
    constexpr int kSessions = 8;
    constexpr int kUpdates = 50;
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.file("users.ini");
    writeFile(path, usersFile());
    bbshost::UserStore store(path);
    pid_t sessions[kSessions];
    for (int s = 0; s < kSessions; ++s) {
        sessions[s] = ::fork();
        ASSERT_GE(sessions[s], 0);
        if (sessions[s] != 0) {
            continue;
        }
        // Session s owns record 100 + s; after each write it reads its
        // record back, which no other session's write may have undone.
        const int recordNo = 100 + s;
        for (int i = 1; i <= kUpdates; ++i) {
            ringcheck::UserRecord record;
            if (!store.load(recordNo, record)) {
                ::_exit(2);
            }
            if (i > 1 && record.level != i - 1) {
                ::_exit(4);  // an earlier update of ours was lost
            }
            record.level = static_cast<std::uint16_t>(i);
            setName(record, "session " + std::to_string(s) + " update " + std::to_string(i));
            if (!store.store(recordNo, record)) {
                ::_exit(3);
            }
        }
        ::_exit(0);
    }
    for (int s = 0; s < kSessions; ++s) {
        const Ended ended = waitProgram(sessions[s], 120);
        EXPECT_TRUE(ended.finished && ended.exitCode == 0)
            << "session " << s << " exit " << ended.exitCode << " signal " << ended.signal;
    }
    bbshost::UsersFile users;
    ASSERT_TRUE(wholeFile(path, users));
    for (int s = 0; s < kSessions; ++s) {
        ringcheck::UserRecord record;
        ASSERT_TRUE(bbshost::findUser(users, 100 + s, record));
        EXPECT_EQ(record.level, kUpdates);
        EXPECT_STREQ(record.name, ("session " + std::to_string(s) + " update 50").c_str());
    }
    // Records nobody touched, and the host's own keys, are as they were.
    ringcheck::UserRecord untouched;
    ASSERT_TRUE(bbshost::findUser(users, 99, untouched));
    EXPECT_STREQ(untouched.name, "Caller 99");
    EXPECT_EQ(readFile(path).find("[user 108]\nname=Caller 108\nlevel=10\nflags=A\nvoice=555-1108\n"
                                  "location=Springfield\n"),
              readFile(path).find("[user 108]"));
}

// The same user logged in twice: session B waits at the consent question
// while session A dials (the local console, so the dialer ends at once) and
// ends with the attempt flag W; B then ends having changed nothing.  B's
// old copy of the record must not take A's flag back, or the caller
// dodges the attempt gate.
TEST(OneCallerOnTwoSessions, TheLaterSessionKeepsTheFirstSessionsAttemptFlag) {
    constexpr double kStep = 30;
    DemoBoard board;
    ASSERT_NE(board.callerRecord().find("flags=A\n"), std::string::npos) << board.callerRecord();
    const std::vector<std::string> command = board.hostCommand("zunk", "0");
    PtyProgram later;
    ASSERT_TRUE(later.start(command)) << later.error();
    ASSERT_TRUE(later.expect("call you back now? [Y/N]", kStep)) << later.transcript();

    PtyProgram first;
    ASSERT_TRUE(first.start(command)) << first.error();
    ASSERT_TRUE(playUpToTheDialer(first, kStep));
    ASSERT_TRUE(first.expect("Local operation not possible", kStep)) << first.transcript();
    ASSERT_TRUE(first.send("x"));
    const Ended firstEnded = first.wait(kStep);
    ASSERT_TRUE(firstEnded.finished);
    EXPECT_EQ(firstEnded.exitCode, 0) << first.transcript();
    ASSERT_NE(board.callerRecord().find("flags=AW\n"), std::string::npos) << board.callerRecord();

    ASSERT_TRUE(later.send("n"));
    ASSERT_TRUE(later.expect("leave a note for the sysop? [Y/N]", kStep)) << later.transcript();
    ASSERT_TRUE(later.send("n"));
    ASSERT_TRUE(later.expect("Press any key", kStep)) << later.transcript();
    ASSERT_TRUE(later.send("x"));
    const Ended laterEnded = later.wait(kStep);
    ASSERT_TRUE(laterEnded.finished);
    EXPECT_EQ(laterEnded.exitCode, 10) << later.transcript();
    const std::string record = board.callerRecord();
    EXPECT_NE(record.find("flags=AW\n"), std::string::npos) << record;
    EXPECT_NE(record.find("location=Springfield\n"), std::string::npos) << record;
}

}  // namespace
}  // namespace faults

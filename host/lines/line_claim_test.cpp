// The real line locks, on real ptys, links and lock files in a folder of
// the test's own.  Nothing here sleeps: every wait below either has its
// event queued already or is 1 ms long.
#include "host/lines/line_claim.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

class LineClaimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.open()) << pty.error();
        settings.lockDir = locks.path();
        settings.self = ::getpid();
        // A link outside /dev, as modemsim makes, which nothing else locks.
        link = folder.file("modem");
        ASSERT_EQ(::symlink(pty.device().c_str(), link.c_str()), 0);
    }

    test_support::TempDir locks;
    test_support::TempDir folder;
    test_support::PtyPair pty;
    SerialLineSettings settings;
    std::string link;
};

// The fault measured on two nodes: a pty behind a link outside /dev was
// locked by nobody.  Now any name of the device finds it held.
TEST_F(LineClaimTest, TwoNamesOfOneDeviceShareOneClaim) {
    PosixLineLocks first(settings);
    PosixLineLocks second(settings);
    ClaimAttempt mine = first.claim(link);
    ASSERT_TRUE(mine) << mine.fault().message;
    ClaimAttempt other = second.claim(pty.device());
    EXPECT_FALSE(other);
    EXPECT_EQ(other.fault().failure, ClaimFailure::kHeldBySession);
    EXPECT_EQ(other.fault().message, pty.device() + ": in use by another bbs-host session (lock " +
                                         locks.path() + "/" + claimFileName(pty.device()) + ")");
    // The holder's release wakes the waiter, which then takes it.
    mine->reset();
    EXPECT_EQ(second.waitForRelease(10000), WaitEnd::kChanged);
    EXPECT_TRUE(second.claim(link));
}

// A session that dies holding a line frees it, and the waiter hears of it.
TEST_F(LineClaimTest, AHolderThatDiesFreesTheLine) {
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SerialLineSettings own = settings;
        own.self = ::getpid();
        PosixLineLocks locksOfChild(own);
        ClaimAttempt held = locksOfChild.claim(link);
        const char said = held ? 'y' : 'n';
        char go = 0;
        if (::write(fromChild[1], &said, 1) != 1 || ::read(toChild[0], &go, 1) < 0) {
            ::_exit(2);
        }
        ::_exit(0);  // no destructor runs: the kernel lets go of the claim
    }
    char said = 0;
    ASSERT_EQ(::read(fromChild[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');
    PosixLineLocks mine(settings);
    EXPECT_EQ(mine.claim(pty.device()).fault().failure, ClaimFailure::kHeldBySession);
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
        ::close(fd);
    }
    EXPECT_EQ(mine.waitForRelease(10000), WaitEnd::kChanged);
    EXPECT_TRUE(mine.claim(link));
}

// Another program's UUCP lock (here init's, alive and lent to nobody)
// holds a real device; its removal is the release.  Our own lock is made
// while we hold the line and removed with the claim.
TEST_F(LineClaimTest, AnotherProgramsUucpLockHoldsTheLineUntilItIsRemoved) {
    const std::string lock = locks.file("LCK..null");
    ASSERT_TRUE(test_support::writeFile(lock, "         1\n"));
    PosixLineLocks mine(settings);
    ClaimAttempt refused = mine.claim("/dev/null");
    EXPECT_EQ(refused.fault().failure, ClaimFailure::kHeldByProgram);
    EXPECT_EQ(refused.fault().message, "/dev/null: in use by process 1 (lock " + lock + ")");
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    EXPECT_EQ(mine.waitForRelease(10000), WaitEnd::kChanged);
    ClaimAttempt taken = mine.claim("/dev/null");
    ASSERT_TRUE(taken) << taken.fault().message;
    EXPECT_EQ(std::atol(test_support::readFile(lock).c_str()), ::getpid());
    taken->reset();
    EXPECT_NE(::access(lock.c_str(), F_OK), 0) << "our lock is not left behind";
}

// A FIFO in the lock folder under the claim's name or the UUCP lock's
// (anyone may make one there): the claim is refused at once, as a line
// that cannot be used, and never waits on the FIFO.
TEST_F(LineClaimTest, AFifoInTheLockFolderIsRefusedAtOnce) {
    for (const std::string& name : {claimFileName("/dev/null"), std::string("LCK..null")}) {
        const std::string fifo = locks.file(name);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        PosixLineLocks mine(settings);
        ClaimAttempt refused = mine.claim("/dev/null");
        EXPECT_FALSE(refused) << name;
        EXPECT_EQ(refused.fault().failure, ClaimFailure::kUnusable) << name;
        EXPECT_NE(refused.fault().message.find(fifo + " is no regular file"), std::string::npos)
            << refused.fault().message;
        ASSERT_EQ(::unlink(fifo.c_str()), 0);
    }
}

// Only a holder's release ends a wait: another waiter trying the same line
// and other programs' files coming and going in the lock folder do not
// (else two waiters would wake each other for ever).
TEST_F(LineClaimTest, OtherWaitersAndOtherFilesWakeNobody) {
    PosixLineLocks holder(settings);
    ClaimAttempt held = holder.claim(link);
    ASSERT_TRUE(held);
    PosixLineLocks waiter(settings);
    PosixLineLocks another(settings);
    EXPECT_FALSE(waiter.claim(link));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(another.claim(pty.device()));
    }
    ASSERT_TRUE(test_support::writeFile(locks.file("LCK..ttyS9"), "12345\n"));
    ASSERT_EQ(::unlink(locks.file("LCK..ttyS9").c_str()), 0);
    EXPECT_EQ(waiter.waitForRelease(1), WaitEnd::kTimeUp);
}

// What cannot be used is said in one line, and is no busy line to wait for.
TEST_F(LineClaimTest, AMissingDeviceOrLockFolderIsUnusable) {
    PosixLineLocks mine(settings);
    ClaimAttempt missing = mine.claim(folder.file("ttyUSB0"));
    EXPECT_EQ(missing.fault().failure, ClaimFailure::kUnusable);
    EXPECT_EQ(missing.fault().message, folder.file("ttyUSB0") + ": No such file or directory");
    SerialLineSettings noFolder = settings;
    noFolder.lockDir = folder.file("no-such-folder");
    PosixLineLocks nowhere(noFolder);
    ClaimAttempt unlocked = nowhere.claim(link);
    EXPECT_EQ(unlocked.fault().failure, ClaimFailure::kUnusable);
    EXPECT_EQ(unlocked.fault().message, link + ": cannot lock: the lock folder " +
                                            noFolder.lockDir +
                                            " does not exist (create it, or name another in "
                                            "ZUNKX_LOCK_DIR)");
}

TEST(ClaimFileName, IsTheDevicesUucpNameAfterLinks) {
    EXPECT_EQ(claimFileName("/dev/ttyS0"), "bbs-host..ttyS0");
    EXPECT_EQ(claimFileName("/dev/pts/3"), "bbs-host..pts_3");
    EXPECT_EQ(claimFileName("/dev/serial/by-id/usb-modem"), "bbs-host..serial_by-id_usb-modem");
}

}  // namespace
}  // namespace bbshost

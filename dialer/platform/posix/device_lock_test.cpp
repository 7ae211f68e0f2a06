#include "dialer/platform/posix/device_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zunkx {
namespace {

using test_support::readFile;
using test_support::writeFile;

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The pid of a process that has certainly ended.
pid_t deadPid() {
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

class UucpLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zunkx-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        lockPath = dir + "/LCK..ttyS7";
    }
    void TearDown() override {
        ::unlink(lockPath.c_str());
        ::rmdir(dir.c_str());
    }
    bool acquire(UucpLock& lock, const std::vector<pid_t>& lenders = {}) {
        return lock.acquire(dir, "/dev/ttyS7", ::getpid(), lenders, &failure);
    }

    std::string dir;
    std::string lockPath;
    LineFailure failure;
};

TEST_F(UucpLockTest, WritesTheHdbPidAndRemovesItOnRelease) {
    {
        UucpLock lock;
        ASSERT_TRUE(acquire(lock));
        char expected[16];
        std::snprintf(expected, sizeof expected, "%10ld\n", static_cast<long>(::getpid()));
        EXPECT_EQ(readFile(lockPath), expected);
        EXPECT_EQ(lock.path(), lockPath);
    }
    EXPECT_FALSE(exists(lockPath));
    // No temporary file is left behind either.
    EXPECT_EQ(::rmdir(dir.c_str()), 0);
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
}

TEST_F(UucpLockTest, LiveHolderRefuses) {
    writeFile(lockPath, "         1\n");  // init is always alive
    UucpLock lock;
    EXPECT_FALSE(acquire(lock));
    EXPECT_EQ(failure.error, LineError::kLockedByOther);
    EXPECT_EQ(failure.holderPid, 1);
    EXPECT_EQ(readFile(lockPath), "         1\n");
}

TEST_F(UucpLockTest, StaleLockIsRemovedAndTaken) {
    writeFile(lockPath, std::to_string(deadPid()) + "\n");
    UucpLock lock;
    ASSERT_TRUE(acquire(lock));
    EXPECT_EQ(std::atol(readFile(lockPath).c_str()), ::getpid());
}

TEST_F(UucpLockTest, PidBeyondAnyProcessIsStale) {
    writeFile(lockPath, "99999999999\n");
    UucpLock lock;
    EXPECT_TRUE(acquire(lock));
}

TEST_F(UucpLockTest, BinaryPidOfOldUucpIsRead) {
    std::int32_t pid = 1;
    writeFile(lockPath, std::string(reinterpret_cast<const char*>(&pid), 4));
    UucpLock lock;
    EXPECT_FALSE(acquire(lock));
    EXPECT_EQ(failure.holderPid, 1);
}

TEST_F(UucpLockTest, LendersLockIsUsedAndLeftToIt) {
    writeFile(lockPath, "         1\n");
    {
        UucpLock lock;
        EXPECT_TRUE(acquire(lock, {4242, 1}));
        EXPECT_TRUE(lock.path().empty());
    }
    EXPECT_TRUE(exists(lockPath));
}

// Runs `body` in a grandchild of the test (test -> child -> grandchild, as
// mgetty -> sh -> zunkx) and gives its exit code.
int inGrandchild(const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(grandchild, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(UucpLockTest, AncestorsAreReadFromProc) {
    const pid_t test = ::getpid();
    int code = inGrandchild([test] {
        std::vector<pid_t> chain = ancestorsOf(::getpid());
        // The child, then this test, then whatever started the test.
        if (chain.size() < 2 || chain[1] != test) {
            return 1;
        }
        for (pid_t pid : chain) {
            if (pid <= 1) {
                return 2;  // init is lent nothing and ends the chain
            }
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(UucpLockTest, GrandparentsLockIsAcceptedAndAnUnrelatedOneRefused) {
    // The test holds the lock, as mgetty would for the BBS it starts.
    writeFile(lockPath, std::to_string(::getpid()) + "\n");
    const std::string dirCopy = dir;
    auto tryLock = [dirCopy] {
        UucpLock lock;
        LineFailure f;
        bool taken = lock.acquire(dirCopy, "/dev/ttyS7", ::getpid(), ancestorsOf(::getpid()), &f);
        if (taken) {
            return lock.path().empty() ? 0 : 1;  // used, never made
        }
        return f.error == LineError::kLockedByOther ? 3 : 2;
    };
    EXPECT_EQ(inGrandchild(tryLock), 0);
    EXPECT_EQ(std::atol(readFile(lockPath).c_str()), ::getpid());
    // A live process that is none of the grandchild's ancestors: a sibling.
    pid_t sibling = ::fork();
    if (sibling == 0) {
        ::pause();
        ::_exit(0);
    }
    writeFile(lockPath, std::to_string(sibling) + "\n");
    EXPECT_EQ(inGrandchild(tryLock), 3);
    ::kill(sibling, SIGKILL);
    ::waitpid(sibling, nullptr, 0);
    EXPECT_EQ(std::atol(readFile(lockPath).c_str()), sibling);
}

TEST_F(UucpLockTest, LockThatCannotBeReadIsNeverTakenForStale) {
    // A symlink is not opened (O_NOFOLLOW), so its holder cannot be known.
    const std::string target = dir + "/held";
    writeFile(target, "         1\n");
    ASSERT_EQ(::symlink(target.c_str(), lockPath.c_str()), 0);
    UucpLock lock;
    EXPECT_FALSE(acquire(lock));
    EXPECT_EQ(failure.error, LineError::kLockFailed);
    EXPECT_EQ(failure.sysErrno, ELOOP);
    struct stat st {};
    EXPECT_EQ(::lstat(lockPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ::unlink(target.c_str());
}

// Anyone may make a FIFO in a lock folder of mode 1777: opening it to
// read a pid would wait for a writer for ever.  It is refused at once, and
// left where it is, since it is no lock of a process that died.
TEST_F(UucpLockTest, AFifoOfTheLocksNameIsRefusedAtOnceAndLeftAlone) {
    ASSERT_EQ(::mkfifo(lockPath.c_str(), 0644), 0);
    UucpLock lock;
    EXPECT_FALSE(acquire(lock));
    EXPECT_EQ(failure.error, LineError::kLockNotAFile);
    EXPECT_NE(
        lineFailureMessage("/dev/ttyS7", failure, "zunkx").find(lockPath + " is no regular file"),
        std::string::npos);
    struct stat st {};
    ASSERT_EQ(::lstat(lockPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(UucpLockTest, MissingLockFolderIsNamed) {
    UucpLock lock;
    EXPECT_FALSE(lock.acquire(dir + "/missing", "/dev/ttyS7", ::getpid(), {}, &failure));
    EXPECT_EQ(failure.error, LineError::kLockFolderMissing);
    EXPECT_EQ(failure.lockDir, dir + "/missing");
}

TEST_F(UucpLockTest, UnwritableLockFolderIsNamed) {
    // A folder we may not write; root may write any, but not /sys.
    std::string folder = dir + "/closed";
    ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
    if (::geteuid() == 0) {
        folder = "/sys";
    }
    UucpLock lock;
    EXPECT_FALSE(lock.acquire(folder, "/dev/ttyS7", ::getpid(), {}, &failure));
    EXPECT_EQ(failure.error, LineError::kLockFolderUnwritable);
    EXPECT_EQ(failure.lockDir, folder);
    ::rmdir((dir + "/closed").c_str());
}

TEST_F(UucpLockTest, FlockIsExclusiveBetweenOpenFiles) {
    std::string path = dir + "/line";
    writeFile(path, "");
    int first = ::open(path.c_str(), O_RDWR);
    int second = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(takeFlock(first));
    EXPECT_FALSE(takeFlock(second));
    ::close(first);
    EXPECT_TRUE(takeFlock(second));  // released with its descriptor
    ::close(second);
    ::unlink(path.c_str());
}

struct PidCase {
    const char* name;
    std::string data;
    long pid;
};

class PidInLockFile : public ::testing::TestWithParam<PidCase> {};

TEST_P(PidInLockFile, Reads) {
    EXPECT_EQ(pidInLockFile(GetParam().data.data(), GetParam().data.size()), GetParam().pid);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PidInLockFile,
    ::testing::Values(PidCase{"Hdb", "      4242\n", 4242},  // ten digits, newline
                      PidCase{"Bare", "77", 77},             // no padding, no newline
                      PidCase{"FourDigits", "1234", 1234},   // ASCII, not binary
                      PidCase{"Binary", std::string("\x92\x10\0\0", 4), 4242},  // 4-byte int
                      PidCase{"Empty", "", 0},            // names nobody: stale
                      PidCase{"Garbage", "hello\n", 0}),  // names nobody: stale
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* path;
    const char* lockName;
};

class LockName : public ::testing::TestWithParam<NameCase> {};

TEST_P(LockName, FollowsTheDeviceName) {
    EXPECT_EQ(uucpLockName(GetParam().path), GetParam().lockName);
}

INSTANTIATE_TEST_SUITE_P(Names, LockName,
                         ::testing::Values(NameCase{"/dev/ttyS0", "LCK..ttyS0"},
                                           NameCase{"/dev/ttyUSB1", "LCK..ttyUSB1"},
                                           // a sub-folder of /dev stays distinct
                                           NameCase{"/dev/serial/m0", "LCK..serial_m0"},
                                           NameCase{"/srv/line", "LCK..line"}));

struct TargetCase {
    const char* given;
    const char* resolved;
    const char* target;  // whose lock guards the line; empty: none
};

class LockTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(LockTarget, IsTheRealPortOrANamedPty) {
    EXPECT_EQ(lockTarget(GetParam().given, GetParam().resolved), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockTarget,
    ::testing::Values(TargetCase{"/dev/ttyS0", "/dev/ttyS0", "/dev/ttyS0"},
                      // a link to a port: the port's own name, as minicom locks it
                      TargetCase{"/dev/modem", "/dev/ttyUSB0", "/dev/ttyUSB0"},
                      // iaxmodem's link under /dev, locked by mgetty by that name
                      TargetCase{"/dev/ttyIAX0", "/dev/pts/4", "/dev/ttyIAX0"},
                      // a bare pty, or a link elsewhere: nobody locks those
                      TargetCase{"/dev/pts/4", "/dev/pts/4", ""},
                      TargetCase{"/tmp/x/modem", "/dev/pts/4", ""}));

TEST(PseudoTerminal, IsRecognisedByItsResolvedPath) {
    EXPECT_TRUE(isPseudoTerminal("/dev/pts/3"));
    EXPECT_TRUE(isPseudoTerminal("/dev/ptmx"));
    EXPECT_FALSE(isPseudoTerminal("/dev/ttyS0"));
    EXPECT_FALSE(isPseudoTerminal("/tmp/dev/pts/3"));
}

}  // namespace
}  // namespace zunkx

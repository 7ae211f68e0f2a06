#include "dialer/platform/posix/device_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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
    bool acquire(UucpLock& lock, pid_t parent = 0) {
        return lock.acquire(dir, "/dev/ttyS7", ::getpid(), parent, &failure);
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

TEST_F(UucpLockTest, ParentsLockIsUsedAndLeftToIt) {
    writeFile(lockPath, "         1\n");
    {
        UucpLock lock;
        EXPECT_TRUE(acquire(lock, /*parent=*/1));
        EXPECT_TRUE(lock.path().empty());
    }
    EXPECT_TRUE(exists(lockPath));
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

TEST_F(UucpLockTest, MissingLockDirectoryFailsWithItsReason) {
    UucpLock lock;
    EXPECT_FALSE(lock.acquire(dir + "/missing", "/dev/ttyS7", ::getpid(), 0, &failure));
    EXPECT_EQ(failure.error, LineError::kLockFailed);
    EXPECT_EQ(failure.sysErrno, ENOENT);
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

TEST(PseudoTerminal, IsRecognisedByItsResolvedPath) {
    EXPECT_TRUE(isPseudoTerminal("/dev/pts/3"));
    EXPECT_TRUE(isPseudoTerminal("/dev/ptmx"));
    EXPECT_FALSE(isPseudoTerminal("/dev/ttyS0"));
    EXPECT_FALSE(isPseudoTerminal("/tmp/dev/pts/3"));
}

}  // namespace
}  // namespace zunkx

#include "host/files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "host/process/termination_signals.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

using test_support::TempDir;

// 0 for done, else the fault's code: the codes are what these tests pin.
template <typename T>
int codeOf(const Result<T, FileError>& result) {
    return result ? 0 : result.fault().code;
}

// One row of the table: `content` is written to a file, read within `limits`, and must give
// `error`. `what` is printed when a check fails, to tell the rows apart.
struct ReadCase {
    const char* what;
    std::string content;
    ReadLimits limits;
    int error;
};

class ReadWholeFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWholeFileTest, ReadsWithinItsLimitsOrRefuses) {
    const ReadCase& c = GetParam();
    TempDir dir;
    dir.write("f", c.content);
    auto text = readWholeFile(dir.file("f"), c.limits);
    EXPECT_EQ(codeOf(text), c.error) << c.what;
    if (text) {
        EXPECT_EQ(*text, c.content) << c.what;
    }
}

const std::string kBig(200000, 'x');  // several pieces of the read loop

INSTANTIATE_TEST_SUITE_P(Limits, ReadWholeFileTest,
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

// A name that is no regular file, as a careless sysop or a local user may
// leave one: each reader and writer refuses it at once (a blocked open or
// an endless read would fail the test by its time limit).
struct OddFile {
    const char* what;
    std::function<void(TempDir&, const std::string&)> make;
    int error;  // what every use of it gives
};

void PrintTo(const OddFile& c, std::ostream* out) {
    *out << c.what;
}

class OddFiles : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddFiles, AreRefusedAtOnceByEveryReadAndWrite) {
    TempDir dir;
    const std::string path = dir.file("f");
    GetParam().make(dir, path);
    EXPECT_EQ(codeOf(readWholeFile(path, ReadLimits{kMaxSettingsBytes})), GetParam().error);
    EXPECT_EQ(codeOf(fileHolds(path, "x")), GetParam().error);
    if (GetParam().error == kNotRegularFile) {
        EXPECT_EQ(codeOf(appendToFile(path, "line\n")), kNotRegularFile);
        EXPECT_NE(codeOf(FileLock::take(path)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddFiles,
    ::testing::Values(
        // a FIFO: an open for reading would wait for a writer for ever
        OddFile{"fifo",
                [](TempDir&, const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
                kNotRegularFile},
        // a link to /dev/zero: an endless read
        OddFile{"link to /dev/zero",
                [](TempDir&, const std::string& path) {
                    ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
                },
                kNotRegularFile},
        // a folder of that name
        OddFile{"folder",
                [](TempDir&, const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); },
                kNotRegularFile},
        // a link to a FIFO: followed, then refused for what it is
        OddFile{"link to a fifo",
                [](TempDir& dir, const std::string& path) {
                    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
                    ASSERT_EQ(symlink(dir.file("fifo").c_str(), path.c_str()), 0);
                },
                kNotRegularFile},
        // a link to nothing: a missing file for a reader
        OddFile{"dangling link",
                [](TempDir& dir, const std::string& path) {
                    ASSERT_EQ(symlink(dir.file("gone").c_str(), path.c_str()), 0);
                },
                ENOENT}));

TEST(ReadWholeFile, AHugeSparseFileIsRefusedBeforeAByteIsRead) {
    TempDir dir;
    dir.write("f", "");
    ASSERT_EQ(truncate(dir.file("f").c_str(), 1LL << 40), 0);
    auto text = readWholeFile(dir.file("f"), ReadLimits{kMaxUsersBytes});
    EXPECT_EQ(codeOf(text), kFileTooLarge);
    // The fault names the cap of the read it refused.
    EXPECT_EQ(text.fault().text(), "larger than 1073741824 bytes");
}

TEST(AppendToFile, ALinkToARegularFileIsFollowed) {
    TempDir dir;
    dir.write("real.log", "one\n");
    ASSERT_EQ(symlink(dir.file("real.log").c_str(), dir.file("bbs.log").c_str()), 0);
    ASSERT_EQ(codeOf(appendToFile(dir.file("bbs.log"), "two\n")), 0);
    EXPECT_EQ(dir.read("real.log"), "one\ntwo\n");
}

TEST(FileErrorText, NamesWhatIsWrongWithTheFile) {
    EXPECT_EQ(fileErrorText(kNotRegularFile), "not a regular file (a FIFO, a device or a folder)");
    EXPECT_EQ(fileErrorText(kFileTooLarge, 1024), "larger than 1024 bytes");
    EXPECT_EQ(fileErrorText(ENOENT), "No such file or directory");
}

TEST(ReadWholeFile, AMissingFileIsEnoent) {
    TempDir dir;
    auto text = readWholeFile(dir.file("none"));
    EXPECT_EQ(codeOf(text), ENOENT);
    EXPECT_TRUE(!text && text.fault().missing());
}

TEST(FileHolds, TellsTheSameBytesFromADifferenceAnywhere) {
    TempDir dir;
    std::string same = kBig;
    dir.write("f", same);
    auto result = fileHolds(dir.file("f"), same);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    std::string changedLate = kBig;
    changedLate[kBig.size() - 1] = 'y';
    result = fileHolds(dir.file("f"), changedLate);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    result = fileHolds(dir.file("f"), kBig.substr(1));
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(codeOf(fileHolds(dir.file("none"), same)), ENOENT);
}

// A drop file or users.ini replaced whole keeps the sysop's permissions.
TEST(WriteFileAtomically, ReplacesTheFileWholeKeepingItsPermissions) {
    TempDir dir;
    dir.write("f", "old");
    ASSERT_EQ(chmod(dir.file("f").c_str(), 0640), 0);
    ASSERT_EQ(codeOf(writeFileAtomically(dir.file("f"), "new")), 0);
    EXPECT_EQ(dir.read("f"), "new");
    struct stat info {};
    ASSERT_EQ(stat(dir.file("f").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(WriteFileAtomically, AFolderThatRefusesTheWriteLeavesTheOldFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    TempDir dir;
    dir.write("f", "old");
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    const int error = codeOf(writeFileAtomically(dir.file("f"), "new"));
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(dir.read("f"), "old");
}

TEST(WriteFileAtomically, ARenameThatFailsLeavesNoTemporaryFileBehind) {
    TempDir dir;
    // A folder in the file's place cannot be renamed over, even by root.
    ASSERT_EQ(mkdir(dir.file("f").c_str(), 0700), 0);
    dir.write("f/keep", "x");
    EXPECT_NE(codeOf(writeFileAtomically(dir.file("f"), "new")), 0);
    EXPECT_EQ(dir.read("f/keep"), "x");
    std::vector<std::string> names;
    DIR* folder = opendir(dir.path().c_str());
    ASSERT_NE(folder, nullptr);
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(folder);
    EXPECT_EQ(names, std::vector<std::string>{"f"});
}

// Another session holds the lock and never lets go: a termination signal
// ends the wait, so the package can free the node.  The signal is sent
// until the wait has ended, since it may come before the wait begins.
TEST(FileLock, ATerminationSignalEndsTheWait) {
    TempDir dir;
    const std::string path = dir.file("users.ini.lock");
    const int holder = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    installTerminationHandlers();
    std::atomic<bool> done{false};
    std::thread sender([&] {
        sigset_t mine;
        sigemptyset(&mine);
        sigaddset(&mine, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &mine, nullptr);  // it is for the waiting thread
        while (!done) {
            kill(getpid(), SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const int error = codeOf(FileLock::take(path));
    done = true;
    sender.join();
    close(holder);
    EXPECT_EQ(error, EINTR);
}

}  // namespace
}  // namespace bbshost

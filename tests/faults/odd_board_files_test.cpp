// Board files that are no files: a FIFO, a link to /dev/zero, a folder or
// a huge sparse file where settings.ini, users.ini or a log should be.
// The door and --check end at once, with one line where the sysop reads
// and nothing but the short line on the caller's screen; before, the door
// grew to gigabytes and showed std::bad_alloc there, or blocked for ever.
// Each run has its time limit: a blocked run fails by it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "host/dropfiles/testing/sample_door_sys.h"
#include "tests/support/demo_board.h"
#include "tests/support/programs.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace faults {
namespace {

using namespace test_support;

constexpr double kBound = 30;
constexpr const char* kShortLine = "The call-back is not available now. Please tell the sysop.\n";

enum class Kind { kFifo, kDevZero, kFolder, kHuge };

struct OddFile {
    const char* file;
    Kind kind;
    const char* why;  // what the sysop's line says of it
};

void PrintTo(const OddFile& c, std::ostream* out) {
    *out << c.file << " as " << static_cast<int>(c.kind);
}

void makeOdd(const std::string& path, Kind kind) {
    ::unlink(path.c_str());
    switch (kind) {
        case Kind::kFifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Kind::kDevZero:
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
            break;
        case Kind::kFolder:
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            break;
        case Kind::kHuge:
            ASSERT_TRUE(writeFile(path, ""));
            ASSERT_EQ(::truncate(path.c_str(), 1LL << 36), 0);
            break;
    }
}

constexpr const char* kNotRegular = "not a regular file (a FIFO, a device or a folder)";

class OddBoardFiles : public ::testing::TestWithParam<OddFile> {
  protected:
    void SetUp() override {
        // The door keeps its own records in users.ini (READBACK=no), so the
        // door reads every file of the table.
        ASSERT_TRUE(writeFile(board.file("settings.ini"),
                              board.read("settings.ini") +
                                  "\n[bbs-host]\nREADBACK=no\nDIALOUTPORT=1\nDIALOUTSPEED=2400\n"
                                  "DIALOUTDEVICE=/dev/null\n"));
        dropFile = board.dir().file("DOOR.SYS");
        ASSERT_TRUE(writeFile(dropFile, bbshost::door::testing::joinDoorSys(
                                            bbshost::door::testing::sampleDoorSysLines())));
    }
    DemoBoard board;
    std::string dropFile;
};

TEST_P(OddBoardFiles, EndTheDoorAtOnceWithOneLine) {
    const OddFile& c = GetParam();
    const bool isLog = std::string(c.file) == "bbs.log";
    ::unlink(board.file("bbs.log").c_str());
    makeOdd(board.file(c.file), c.kind);
    const std::string out = board.dir().file("out");
    const std::string err = board.dir().file("err");
    Ended ended =
        runProgram({programPath("bbs-host"), "--door", dropFile, "--board", board.path(), "zunk"},
                   {}, out, err, kBound);
    ASSERT_TRUE(ended.finished) << "the door did not end";
    EXPECT_EQ(ended.exitCode, 2);
    // The caller's screen: the short line, no host words, no C++ runtime.
    EXPECT_EQ(readFile(err), kShortLine);
    EXPECT_EQ(readFile(out), "");
    if (!isLog) {
        // bbs.log: exactly one line, naming the file and what is wrong.
        const std::string log = board.read("bbs.log");
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        EXPECT_NE(log.find(std::string(c.file) + ": "), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
    }
}

// --check reads the settings and the callers' records, no log.
class OddCheckedFiles : public OddBoardFiles {};

TEST_P(OddCheckedFiles, EndTheCheckAtOnceWithAFinding) {
    const OddFile& c = GetParam();
    makeOdd(board.file(c.file), c.kind);
    const std::string out = board.dir().file("out");
    const std::string err = board.dir().file("err");
    Ended ended = runProgram({programPath("bbs-host"), "--check", "--board", board.path(), "zunk"},
                             {}, out, err, kBound);
    ASSERT_TRUE(ended.finished) << "--check did not end";
    EXPECT_EQ(ended.exitCode, 1) << readFile(err);
    EXPECT_NE(readFile(out).find(std::string(c.file) + ": cannot be read: " + c.why),
              std::string::npos)
        << readFile(out);
}

// The files both the door and --check read.
const std::vector<OddFile> kReadFiles = {
    // the settings: a FIFO blocked the read for ever
    {"settings.ini", Kind::kFifo, kNotRegular},
    // ... a link to /dev/zero grew the process to gigabytes
    {"settings.ini", Kind::kDevZero, kNotRegular},
    {"settings.ini", Kind::kFolder, kNotRegular},
    // ... a huge sparse file is refused by its size, before a byte is read
    {"settings.ini", Kind::kHuge, "larger than 1048576 bytes"},
    // the callers' records, the same
    {"users.ini", Kind::kFifo, kNotRegular},
    {"users.ini", Kind::kDevZero, kNotRegular},
    {"users.ini", Kind::kFolder, kNotRegular},
    {"users.ini", Kind::kHuge, "larger than 1073741824 bytes"}};

// ... and the files only a session writes to: a FIFO blocked the door's
// open, and the termination signals no longer ended it.
std::vector<OddFile> everyFile() {
    std::vector<OddFile> all = kReadFiles;
    all.insert(all.end(), {{"bbs.log", Kind::kFifo, kNotRegular},
                           {"bbs.log", Kind::kDevZero, kNotRegular},
                           {"programs.log", Kind::kFifo, kNotRegular},
                           {"programs.log", Kind::kDevZero, kNotRegular},
                           {"messages.txt", Kind::kFifo, kNotRegular},
                           {"messages.txt", Kind::kFolder, kNotRegular}});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, OddCheckedFiles, ::testing::ValuesIn(kReadFiles));
INSTANTIATE_TEST_SUITE_P(Table, OddBoardFiles, ::testing::ValuesIn(everyFile()));

// Another session holds the records' lock and never lets go (a hung
// process): the door waiting for it ends on SIGTERM, so the package can
// free the node.  The door keeps the number the caller gives at once,
// under the lock (READBACK=no, ASKNUMBER=yes).
TEST(HeldRecordsLock, ATerminationSignalEndsTheDoorWaitingForIt) {
    DemoBoard board;
    ASSERT_TRUE(writeFile(board.file("settings.ini"),
                          board.read("settings.ini") +
                              "\n[bbs-host]\nREADBACK=no\nASKNUMBER=yes\nDIALOUTPORT=1\n"
                              "DIALOUTSPEED=2400\nDIALOUTDEVICE=/dev/null\n"));
    const std::string dropFile = board.dir().file("DOOR.SYS");
    ASSERT_TRUE(writeFile(dropFile, bbshost::door::testing::joinDoorSys(
                                        bbshost::door::testing::sampleDoorSysLines())));
    const int holder =
        ::open(board.file("users.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    PtyProgram door;
    ASSERT_TRUE(door.start(
        {programPath("bbs-host"), "--door", dropFile, "--board", board.path(), "zunk"}, {}))
        << door.error();
    ASSERT_TRUE(door.expect("Your telephone number for the call-back: ", kBound))
        << door.transcript();
    ASSERT_TRUE(door.send("5550101\r"));
    // Waits until the door is in the lock's wait, as the kernel tells.
    bool waiting = false;
    for (int i = 0; i < 3000 && !waiting; ++i) {
        waiting =
            readFile("/proc/" + std::to_string(door.pid()) + "/wchan") == "locks_lock_inode_wait";
        if (!waiting) {
            ::usleep(10000);
        }
    }
    ASSERT_TRUE(waiting) << door.transcript();
    ASSERT_EQ(::kill(door.pid(), SIGTERM), 0);
    const Ended ended = door.wait(kBound);
    ::close(holder);
    ASSERT_TRUE(ended.finished) << "the door did not end on SIGTERM";
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_NE(board.read("bbs.log").find("cannot keep the number given"), std::string::npos)
        << board.read("bbs.log");
}

}  // namespace
}  // namespace faults

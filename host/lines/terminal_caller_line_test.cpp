// The host's own line on a pipe and on a pty: keys read in blocks, in order,
// whatever pieces they came in.

#include "host/lines/terminal_caller_line.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "tests/support/pty_pair.h"

namespace bbshost {
namespace {

constexpr int kReadBoundMs = 5000;

// Reads `count` bytes from `line`, failing on anything but a byte.
std::string readBytes(CallerLine& line, std::size_t count) {
    std::string got;
    while (got.size() < count) {
        CallerLine::ReadResult r = line.read(kReadBoundMs);
        if (r.status != CallerLine::ReadStatus::kByte) {
            ADD_FAILURE() << "read " << got.size() << " of " << count << " bytes, then status "
                          << static_cast<int>(r.status);
            break;
        }
        got.push_back(static_cast<char>(r.byte));
    }
    return got;
}

int waitingIn(int fd) {
    int waiting = -1;
    EXPECT_EQ(::ioctl(fd, FIONREAD, &waiting), 0);
    return waiting;
}

class Pipe {
  public:
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        closeWriter();
        ::close(fds_[0]);
    }
    int reader() const { return fds_[0]; }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWriter() {
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
            fds_[1] = -1;
        }
    }

  private:
    int fds_[2] = {-1, -1};
};

// One read() takes all that waits, up to a block: after the first byte the
// pipe is empty, and the rest come from the line in order.
TEST(TerminalCallerLineBlocks, OneReadTakesAllThatWaits) {
    Pipe pipe;
    std::string flood;
    for (std::size_t i = 0; i < TerminalCallerLine::kReadBlock + 100; ++i) {
        flood.push_back(static_cast<char>('a' + i % 26));
    }
    pipe.send(flood);
    TerminalCallerLine line(pipe.reader(), STDOUT_FILENO, ControlKeys::kAreKeys);
    EXPECT_EQ(readBytes(line, 1), flood.substr(0, 1));
    EXPECT_EQ(waitingIn(pipe.reader()), 100) << "the first read took one block";
    EXPECT_EQ(readBytes(line, flood.size() - 1), flood.substr(1));
    pipe.closeWriter();
    EXPECT_EQ(line.read(kReadBoundMs).status, CallerLine::ReadStatus::kGone);
}

struct SplitCase {
    const char* name;
    std::vector<std::string> pieces;  // written one at a time
    std::size_t readBetween;          // bytes read after each piece
};

class TerminalCallerLineSplits : public ::testing::TestWithParam<SplitCase> {};

// Pieces written between reads come out whole and in order.
TEST_P(TerminalCallerLineSplits, KeepTheOrder) {
    const SplitCase& c = GetParam();
    Pipe pipe;
    TerminalCallerLine line(pipe.reader(), STDOUT_FILENO, ControlKeys::kAreKeys);
    std::string sent;
    std::string got;
    for (const std::string& piece : c.pieces) {
        pipe.send(piece);
        sent += piece;
        const std::size_t ready = sent.size() - got.size();
        got += readBytes(line, std::min(ready, c.readBetween));
    }
    got += readBytes(line, sent.size() - got.size());
    EXPECT_EQ(got, sent);
}

INSTANTIATE_TEST_SUITE_P(Pieces, TerminalCallerLineSplits,
                         ::testing::Values(
                             // A key at a time, each read as it comes.
                             SplitCase{"KeyByKey", {"1", "2", "3", "4", "\r"}, 1},
                             // A code in two pieces, the first read in part before the second.
                             SplitCase{"ReadInPart", {"12", "34\r\n"}, 1},
                             // An escape sequence split inside, nothing read until the end.
                             SplitCase{"SequenceSplit", {"\x1b", "[", "A", "y"}, 0},
                             // A flood and then the answer, read a little between.
                             SplitCase{"FloodThenAnswer", {std::string(9000, 'x'), "n"}, 10}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

// On a terminal the keys read ahead are typed ahead too: a discard drops
// them with the terminal's own; what comes after is read.
TEST(TerminalCallerLineBlocks, DiscardOnATerminalDropsTheBlockReadAhead) {
    test_support::PtyPair pty;
    ASSERT_TRUE(pty.open()) << pty.error();
    TerminalCallerLine line(pty.keeper(), STDOUT_FILENO, ControlKeys::kAreKeys);
    ASSERT_TRUE(line.enterRawMode());
    ASSERT_TRUE(pty.send("typed ahead"));
    EXPECT_EQ(readBytes(line, 1), "t");
    line.discardTypedAhead();
    ASSERT_TRUE(pty.send("y"));
    EXPECT_EQ(readBytes(line, 1), "y");
    line.restore();
}

// On a pipe (a script's keys, given in advance) a discard keeps them.
TEST(TerminalCallerLineBlocks, DiscardOnAPipeKeepsTheScriptsKeys) {
    Pipe pipe;
    pipe.send("yn");
    TerminalCallerLine line(pipe.reader(), STDOUT_FILENO, ControlKeys::kAreKeys);
    EXPECT_EQ(readBytes(line, 1), "y");
    line.discardTypedAhead();
    EXPECT_EQ(readBytes(line, 1), "n");
}

}  // namespace
}  // namespace bbshost

/*
 * Checks how chooseCallerChannel picks between the socket in DOOR32.SYS and standard input and
 * output, using real descriptors, since the code under test asks the system about them. The
 * fixture opens them before a test and closes them after it; the table test needs none, because
 * its cases are settled before a descriptor is looked at. The state of standard input is passed
 * in, so the outcome does not hang on how the tests are run.
 */
#include "host/door/caller_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bbshost::door {
namespace {

// The descriptors a door may inherit: a connected socket pair (the
// package's end and the caller's), a socket nobody connected, a file.
class Inherited : public ::testing::Test {
  protected:
    void SetUp() override {
        // A Unix socket pair can stand for the telnet connection: the check wants a stream socket
        // with a peer and does not look at the address family.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        lonely = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(lonely, 0);
        file = open("/dev/null", O_RDONLY);
        ASSERT_GE(file, 0);
    }
    void TearDown() override {
        // After a SetUp that stopped early some members are still -1; close then merely fails with
        // EBADF.
        for (int fd : {pair[0], pair[1], lonely, file}) {
            close(fd);
        }
    }
    Door32Facts telnet(long handle) {
        Door32Facts facts;
        facts.commType = 2;
        facts.handle = handle;
        return facts;
    }

    int pair[2] = {-1, -1};
    int lonely = -1;
    int file = -1;
};

TEST_F(Inherited, TheSocketIsUsedOnlyWhenStandardInputIsNotTheCaller) {
    auto channel = chooseCallerChannel(telnet(pair[0]), "DOOR32.SYS", StandardInput::kNotCaller);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->socket, pair[0]);
    EXPECT_NE(channel->note.find("telnet socket"), std::string::npos) << channel->note;
    // A terminal on standard input is the caller's, whatever line 2 says.
    channel = chooseCallerChannel(telnet(pair[0]), "DOOR32.SYS", StandardInput::kCaller);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->socket, -1);
    EXPECT_NE(channel->note.find("standard input and output"), std::string::npos) << channel->note;
}

struct StdioCase {
    const char* what;
    long commType;
    long handle;
};

class StandardIoHandles : public ::testing::TestWithParam<StdioCase> {};

TEST_P(StandardIoHandles, AreStandardIo) {
    const StdioCase& c = GetParam();
    Door32Facts facts;
    facts.commType = c.commType;
    facts.handle = c.handle;
    // With kNotCaller the standard input rule cannot give the answer, so the -1 comes from comm
    // type and handle alone.
    auto channel = chooseCallerChannel(facts, "DOOR32.SYS", StandardInput::kNotCaller);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->socket, -1);
    EXPECT_FALSE(channel->note.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, StandardIoHandles,
                         ::testing::Values(
                             // ENiGMA½
                             StdioCase{"minus one", 2, -1},
                             // Mystic's pty, Synchronet with standard I/O
                             StdioCase{"zero", 2, 0},
                             // a local session
                             StdioCase{"local", 0, 0},
                             // a serial handle is no socket for this door
                             StdioCase{"serial", 1, 7}));

TEST_F(Inherited, AHandleThatIsNoCallersSocketIsRefused) {
    // These fail at different steps of isConnectedSocket: lonely has no peer, /dev/null is no
    // socket, and 999 is expected not to be open.
    for (int fd : {lonely, file, 999}) {
        auto channel =
            chooseCallerChannel(telnet(fd), "/node1/DOOR32.SYS", StandardInput::kNotCaller);
        ASSERT_FALSE(channel) << fd;
        const std::string& error = channel.fault().text;
        EXPECT_EQ(error.rfind("/node1/DOOR32.SYS:2: the comm handle " + std::to_string(fd), 0), 0u)
            << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace bbshost::door

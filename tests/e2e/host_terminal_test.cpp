// bbs-host on a real terminal: raw keys while the module runs, and the
// terminal handed back as it was on every way out, signals included.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/pty_session.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool cooked(const termios& modes) {
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_oflag & OPOST);
}

class HostTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/bbs-host-tty.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        board = pattern;
        writeFile(board + "/users.ini", "[user 0]\nname=Tess Tty\nlevel=5\nother=kept\n");
        writeFile(board + "/scriptmod.so", readFile(SCRIPT_MODULE_PATH));
        // Flags changed before the wait, so the write-back can be seen.
        writeFile(board + "/script.txt", "flags 40000000\nprint waiting\\n\nkey\nprint after\\n\n");
    }
    void TearDown() override {
        std::string command = "rm -rf '" + board + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    void start() {
        std::string error;
        ASSERT_TRUE(session.start({BIN_DIR "/bbs-host", "--board", board, "scriptmod"}, {}, error))
            << error;
        ASSERT_TRUE(session.expect("waiting", 30));
        termios modes{};
        ASSERT_TRUE(session.terminalModes(modes));
        EXPECT_FALSE(modes.c_lflag & ICANON) << "keys are not raw while the module runs";
        EXPECT_FALSE(modes.c_lflag & ECHO);
    }
    std::string board;
    e2e::PtySession session;
};

class HostSignals : public HostTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(HostSignals, EndTheSessionInOrderAndRestoreTheTerminal) {
    start();
    ASSERT_EQ(kill(session.pid(), GetParam()), 0);
    std::optional<int> status = session.waitExit(30);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 10);
    termios modes{};
    ASSERT_TRUE(session.terminalModes(modes));
    EXPECT_TRUE(cooked(modes));
    EXPECT_EQ(session.transcript().find("after"), std::string::npos);
    EXPECT_NE(readFile(board + "/bbs.log").find("session ended: stopped by a signal"),
              std::string::npos);
    EXPECT_EQ(readFile(board + "/users.ini"),
              "[user 0]\nname=Tess Tty\nlevel=5\nother=kept\n"
              "flags=B\nvoice=\ndata=\n");
}

INSTANTIATE_TEST_SUITE_P(Table, HostSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "Term"
                                                : info.param == SIGHUP ? "Hangup"
                                                                       : "Interrupt");
                         });

TEST_F(HostTerminal, CtrlCFromTheKeyboardEndsLikeASignal) {
    start();
    ASSERT_TRUE(session.send("\x03"));
    std::optional<int> status = session.waitExit(30);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 10);
    termios modes{};
    ASSERT_TRUE(session.terminalModes(modes));
    EXPECT_TRUE(cooked(modes));
}

TEST_F(HostTerminal, AKeyGoesOnAndTheQuietEndRestoresTheTerminal) {
    start();
    ASSERT_TRUE(session.send("x"));
    ASSERT_TRUE(session.expect("after", 30));
    std::optional<int> status = session.waitExit(30);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    termios modes{};
    ASSERT_TRUE(session.terminalModes(modes));
    EXPECT_TRUE(cooked(modes));
}

}  // namespace

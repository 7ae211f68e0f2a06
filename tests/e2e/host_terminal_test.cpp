// bbs-host on a real terminal: raw keys while the module runs, and the
// terminal handed back as it was on every way out, signals included.

#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/programs.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace test_support;

// Looks at three flags: ICANON (line editing), ECHO and OPOST (output processing). One of them
// left off is enough to count as not restored.
bool cooked(const termios& modes) {
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_oflag & OPOST);
}

class HostTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        // The record starts without a flags key and carries the extra key "other", so a write-back
        // that adds the one or drops the other shows up in the file.
        dir.write("users.ini", "[user 0]\nname=Tess Tty\nlevel=5\nother=kept\n");
        dir.write("scriptmod.so", readFile(SCRIPT_MODULE_PATH));
        // Flags changed before the wait, so the write-back can be seen.
        dir.write("script.txt", "flags 40000000\nprint waiting\\n\nkey\nprint after\\n\n");
    }
    void start() {
        ASSERT_TRUE(session.start({programPath("bbs-host"), "--board", dir.path(), "scriptmod"}))
            << session.error();
        // The script sets the flags before it prints "waiting", then stops at its key step. Once
        // the text is seen, the module is running and the modes read below are those in force
        // during the session.
        ASSERT_TRUE(session.expect("waiting", 30));
        termios modes{};
        ASSERT_TRUE(session.terminalModes(modes));
        EXPECT_FALSE(modes.c_lflag & ICANON) << "keys are not raw while the module runs";
        EXPECT_FALSE(modes.c_lflag & ECHO);
    }
    TempDir dir;
    PtyProgram session;
};

class HostSignals : public HostTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(HostSignals, EndTheSessionInOrderAndRestoreTheTerminal) {
    start();
    ASSERT_EQ(kill(session.pid(), GetParam()), 0);
    const Ended ended = session.wait(30);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    termios modes{};
    ASSERT_TRUE(session.terminalModes(modes));
    EXPECT_TRUE(cooked(modes));
    // The script prints "after" only once its key step is over, so its absence shows that the
    // signal ended the session there.
    EXPECT_EQ(session.transcript().find("after"), std::string::npos);
    EXPECT_NE(dir.read("bbs.log").find("session ended: stopped by a signal"), std::string::npos);
    // The script's flags 40000000 come back as flags=B. The lines already in the record keep their
    // order, and the new keys follow them.
    EXPECT_EQ(dir.read("users.ini"),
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
    // Byte 3 is what Ctrl-C types. It arrives through the pty rather than by kill(), yet must give
    // the same exit code 10.
    ASSERT_TRUE(session.send("\x03"));
    const Ended ended = session.wait(30);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    termios modes{};
    ASSERT_TRUE(session.terminalModes(modes));
    EXPECT_TRUE(cooked(modes));
}

TEST_F(HostTerminal, AKeyGoesOnAndTheQuietEndRestoresTheTerminal) {
    start();
    ASSERT_TRUE(session.send("x"));
    ASSERT_TRUE(session.expect("after", 30));
    const Ended ended = session.wait(30);
    ASSERT_TRUE(ended.finished);
    // A script that runs to its end gives 0, against 10 for an interrupted session.
    EXPECT_EQ(ended.exitCode, 0);
    termios modes{};
    ASSERT_TRUE(session.terminalModes(modes));
    EXPECT_TRUE(cooked(modes));
}

}  // namespace

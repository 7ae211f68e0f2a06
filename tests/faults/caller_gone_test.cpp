// The caller's end of the line goes away at each prompt of the dialogue:
// the line drops (our end of the pty closed) or bbs-host gets SIGHUP.  The
// host must hang up cleanly (exit 10), write users.ini exactly once with
// nothing lost (the attempt flag stays once the dialer has run), and, where
// the terminal is still there, hand it back in its normal modes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/demo_board.h"
#include "tests/support/fast_clock.h"
#include "tests/support/file_writes.h"
#include "tests/support/modem_sim.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace faults {

using namespace test_support;
namespace {

constexpr double kStep = 30;  // one screen text
constexpr double kDial = 90;  // a whole dialer run
constexpr double kEnd = 60;   // the host's log-off

struct Step {
    std::string shown;  // wait for this text...
    std::string keys;   // ...then type these
};

struct Prompt {
    const char* name;
    std::vector<Step> before;  // the way to the prompt
    std::string prompt;        // the text of the prompt the caller leaves at
    bool dials;                // whether the dialer has run by then
    std::string flagsAfter;    // the caller's flags line in users.ini afterwards
    // Writes of users.ini: a session writes only what it changed, so one
    // that changed nothing leaves the file alone, and the attempt mark
    // written before the dial is not written again at the log-off.
    int writes;
};

enum class Gone { kLineDropped, kSighup };

using Case = std::tuple<Prompt, Gone>;

const Step kConsent{"call you back now? [Y/N]", "y"};
const Step kNumber{"Press 1 or 2:", "1"};
const Step kKeyAfterCode{"wait for our call.", "x"};
const Step kRefuse{"call you back now? [Y/N]", "n"};
const Step kWantsNote{"leave a note for the sysop? [Y/N]", "y"};

const Prompt kPrompts[] = {
    // The consent question, first thing after the banner.
    {"Consent", {}, "call you back now? [Y/N]", false, "flags=A\n", 0},
    // The choice of number.
    {"NumberChoice", {kConsent}, "Press 1 or 2:", false, "flags=A\n", 0},
    // The key wait under the code, before the dialer starts.
    {"KeyUnderCode", {kConsent, kNumber}, "wait for our call.", false, "flags=A\n", 0},
    // The code entry after the call-back: the attempt flag W is set.
    {"CodeEntry",
     {kConsent, kNumber, kKeyAfterCode},
     "Please type the code we showed you",
     true,
     "flags=AW\n",
     1},
    // The offer of a note after a refusal.
    {"NoteOffer", {kRefuse}, "leave a note for the sysop? [Y/N]", false, "flags=A\n", 0},
    // Typing the note itself.
    {"NoteText", {kRefuse, kWantsNote}, "an empty line ends it", false, "flags=A\n", 0},
};

bool cooked(const termios& modes) {
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_oflag & OPOST);
}

class CallerGone : public ::testing::TestWithParam<Case> {};

TEST_P(CallerGone, HostHangsUpWritesTheRecordOnceAndRestoresTheTerminal) {
    const Prompt& prompt = std::get<0>(GetParam());
    const Gone gone = std::get<1>(GetParam());
    DemoBoard board;
    ModemSim modem;
    if (prompt.dials) {
        ASSERT_TRUE(modem.start(board.dir().path(), withFastClock())) << modem.error();
    }
    FileWrites writes(board.path(), "users.ini");
    PtyProgram host;
    board.useFastDialer();
    ASSERT_TRUE(
        host.start(board.hostCommand(), {"FOSSIL_PORT0=" + board.dir().file("modem"), kFastDialer}))
        << host.error();
    for (const Step& step : prompt.before) {
        ASSERT_TRUE(host.expect(step.shown, prompt.dials ? kDial : kStep))
            << "never shown: " << step.shown << "\n"
            << host.transcript();
        ASSERT_TRUE(host.send(step.keys));
    }
    ASSERT_TRUE(host.expect(prompt.prompt, prompt.dials ? kDial : kStep))
        << "never shown: " << prompt.prompt << "\n"
        << host.transcript();

    if (gone == Gone::kLineDropped) {
        host.closeLine();
    } else {
        ASSERT_EQ(::kill(host.pid(), SIGHUP), 0);
    }
    const Ended ended = host.wait(kEnd);
    ASSERT_TRUE(ended.finished) << "bbs-host did not end\n" << host.transcript();
    EXPECT_EQ(ended.exitCode, 10) << "signal " << ended.signal << "\n" << host.transcript();
    EXPECT_EQ(writes.count(), prompt.writes);
    const std::string record = board.callerRecord();
    EXPECT_NE(record.find(prompt.flagsAfter), std::string::npos) << record;
    EXPECT_NE(record.find("location=Springfield\n"), std::string::npos) << record;
    if (gone == Gone::kSighup) {
        termios modes{};
        ASSERT_TRUE(host.terminalModes(modes));
        EXPECT_TRUE(cooked(modes));
    }
}

INSTANTIATE_TEST_SUITE_P(AtEveryPrompt, CallerGone,
                         ::testing::Combine(::testing::ValuesIn(kPrompts),
                                            ::testing::Values(Gone::kLineDropped, Gone::kSighup)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Gone::kSighup ? "Sighup"
                                                                              : "LineDropped");
                         });

}  // namespace
}  // namespace faults

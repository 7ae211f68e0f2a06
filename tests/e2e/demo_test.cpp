// The demo as a person meets it: ./demo on a terminal of a given size (a
// tmux pane, read as the terminal shows it, many times a second), and the
// summary it gives of what a session changed.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/demo_terminal.h"
#include "tests/line/line_world.h"
#include "tests/support/temp_dir.h"

namespace demo_tests {
namespace {

using line_tests::runToEnd;
using line_tests::waitUntil;
using test_support::TempDir;

constexpr double kStep = 60;      // a screen text, the demo's build check included
constexpr double kRun = 170;      // a whole unattended run
constexpr double kLineRun = 220;  // the same on the line, four rings and two handshakes

std::string demoCommand(const std::string& options) {
    return "env RINGCHECK_BUILD_DIR=" RINGCHECK_BUILD_DIR " " RINGCHECK_SOURCE_DIR "/demo " +
           options;
}

// A line of the sysop's view: the dialer's trace or a log line.
bool isSysopText(const std::string& line) {
    static const std::regex timestamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    for (const char* mark : {"[sysop", "TX : ", "RX : ", "exit code", "zunkx:"}) {
        if (line.find(mark) != std::string::npos) {
            return true;
        }
    }
    return std::regex_search(line, timestamp);
}

// The caller's session is on the screen: the host's banner is up, and
// neither the host's last words nor the demo's summary have come.
bool showsTheSession(const std::string& screen) {
    return screen.find("Ringcheck 1.00") != std::string::npos &&
           screen.find("bbs-host: session ended") == std::string::npos &&
           screen.find("== outcome") == std::string::npos;
}

// Every screen of an unattended run, 80x24: while the caller's session is
// up, nothing of the sysop's view is on it; that view follows the session.
TEST(DemoScreen, TheCallersScreenHoldsOnlyWhatTheCallerSees) {
    TempDir dir;
    DemoTerminal terminal(dir.path(), 80, 24);
    ASSERT_TRUE(terminal.start(demoCommand("--auto")));
    int sessionScreens = 0;
    std::string sysopOnCallersScreen;
    const bool ended = waitUntil(
        [&] {
            const std::string screen = terminal.screen();
            // The summary scrolls by faster than the screens are read: the
            // session is over once the history holds its start.
            if (showsTheSession(screen) &&
                terminal.history().find("== outcome") == std::string::npos) {
                ++sessionScreens;
                std::istringstream lines(screen);
                for (std::string line; std::getline(lines, line);) {
                    if (sysopOnCallersScreen.empty() && isSysopText(line)) {
                        sysopOnCallersScreen = screen;
                    }
                }
            }
            return terminal.ended();
        },
        kRun);
    const std::string history = terminal.history();
    ASSERT_TRUE(ended) << history;
    EXPECT_EQ(terminal.exitStatus(), 0) << history;
    EXPECT_GT(sessionScreens, 0) << "the caller's session was never seen\n" << history;
    EXPECT_EQ(sysopOnCallersScreen, "") << "the sysop's view on the caller's screen";
    // The sysop's view comes after the session.
    const size_t outcome = history.find("== outcome");
    ASSERT_NE(outcome, std::string::npos) << history;
    EXPECT_NE(history.find("RX : CONNECT", outcome), std::string::npos) << history;
    EXPECT_NE(history.find("Ringcheck successful", outcome), std::string::npos) << history;
}

// Ctrl-C in the middle of a session ends it in order, and the summary of
// what happened so far still follows.
TEST(DemoScreen, CtrlCGivesTheSummarySoFar) {
    TempDir dir;
    DemoTerminal terminal(dir.path(), 80, 24);
    ASSERT_TRUE(terminal.start(demoCommand("")));
    ASSERT_TRUE(
        waitUntil([&] { return terminal.screen().find("[Y/N]") != std::string::npos; }, kStep))
        << terminal.history();
    ASSERT_TRUE(terminal.type({"C-c"}));
    ASSERT_TRUE(waitUntil([&] { return terminal.ended(); }, kStep)) << terminal.history() << "\n"
                                                                    << terminal.processes();
    const std::string history = terminal.history();
    EXPECT_EQ(terminal.exitStatus(), 130) << history;
    const size_t outcome = history.find("== outcome");
    ASSERT_NE(outcome, std::string::npos) << history;
    EXPECT_NE(history.find("Stopped by Ctrl-C", outcome), std::string::npos) << history;
    EXPECT_NE(history.find("The number was not verified", outcome), std::string::npos);
    EXPECT_NE(history.find("session ended: stopped by a signal", outcome), std::string::npos)
        << history;
    EXPECT_NE(history.find("== users.ini, record 1", outcome), std::string::npos);
    // At 80x24 the summary runs past the screen: its last rows still say
    // the outcome.
    EXPECT_NE(terminal.screen().find("== outcome (in full above): the number was not verified"),
              std::string::npos)
        << terminal.screen();
    // The files are wrapped at words to the terminal's width: joined as the
    // terminal wrapped them, no row of the summary is wider.
    std::istringstream rows(history.substr(outcome));
    for (std::string row; std::getline(rows, row);) {
        EXPECT_LE(row.size(), 80u) << "wrapped by the terminal, mid-word: " << row;
    }
}

// Rows of a screen.
std::vector<std::string> rowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    return rows;
}

// The line story on a 100x32 terminal, watched as it runs: the caller's
// pane keeps the BBS's 80 columns (the banner on one row, unbroken), and
// the steps stay on the screen, first line to last, the whole time.
TEST(DemoScreen, TheLineStoryFitsItsTerminal) {
    if (const std::string why = line_tests::whyNotRunnable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempDir dir;
    DemoTerminal terminal(dir.path(), 100, 32);
    ASSERT_TRUE(terminal.start(demoCommand("--line --auto")));
    int stepScreens = 0, brokenSteps = 0, bannerScreens = 0;
    std::string broken;
    const bool ended = waitUntil(
        [&] {
            const std::string screen = terminal.screen();
            if (screen.find("Call the BBS") != std::string::npos) {
                ++stepScreens;
                if (screen.find("You are the") == std::string::npos ||
                    screen.find("Ctrl-A Ctrl-X.") == std::string::npos) {
                    ++brokenSteps;
                    broken = screen;
                }
            }
            for (const std::string& row : rowsOf(screen)) {
                if (row.rfind("Ringcheck 1.00 ", 0) == 0 && row.size() >= 80 &&
                    row.compare(62, 18, "RINGCHECK DEMO BBS") == 0) {
                    ++bannerScreens;
                }
            }
            return terminal.ended();
        },
        kLineRun);
    const std::string history = terminal.history();
    ASSERT_TRUE(ended) << history;
    EXPECT_EQ(terminal.exitStatus(), 0) << history;
    EXPECT_GT(stepScreens, 0) << "the steps were never on the screen\n" << history;
    EXPECT_EQ(brokenSteps, 0) << "steps cut short:\n" << broken;
    EXPECT_GT(bannerScreens, 0) << "the banner was never whole on one row\n" << history;
}

// The layout for a terminal's size, or the size it needs.
struct LayoutCase {
    const char* name;
    int columns, rows;
    const char* said;  // on standard output, or on standard error when it refuses
    int status;
};

void PrintTo(const LayoutCase& row, std::ostream* out) {
    *out << row.name;
}

class LineLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LineLayout, FitsTheTerminalOrSaysTheSizeNeeded) {
    const LayoutCase& row = GetParam();
    const std::string command = std::string(RINGCHECK_SOURCE_DIR "/tools/demo/layout.sh ") +
                                std::to_string(row.columns) + " " + std::to_string(row.rows) +
                                " 2>&1";
    std::string said;
    EXPECT_EQ(runToEnd({"/bin/sh", "-c", command}, &said), row.status) << said;
    EXPECT_NE(said.find(row.said), std::string::npos) << said;
}

constexpr const char* kNeeds =
    "demo: --line needs a terminal of at least 121x25, 100x31 or 80x39 (the caller's screen "
    "takes 80x25;";

INSTANTIATE_TEST_SUITE_P(
    Table, LineLayout,
    ::testing::Values(
        // a wide terminal: the steps and the sysop's view in a column beside the caller
        LayoutCase{"Wide", 180, 45, "beside 99\n", 0},
        // the narrowest such column
        LayoutCase{"JustWideEnough", 121, 25, "beside 40\n", 0},
        // 100x32: the steps beside, the sysop's view below
        LayoutCase{"HundredByThirtyTwo", 100, 32, "split 19\n", 0},
        // 80 columns and tall: everything stacked
        LayoutCase{"Tall", 80, 45, "stacked 80\n", 0},
        // the classic terminal is too small, and says so
        LayoutCase{"EightyByTwentyFour", 80, 24, "this one is 80x24", 3},
        // one column short of the split layout
        LayoutCase{"OneColumnShort", 99, 31, "this one is 99x31", 3},
        // one row short of the stacked layout
        LayoutCase{"OneRowShort", 80, 38, kNeeds, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// What the summary says of the time left, from the board after a session.
struct TimeCase {
    const char* name;
    const char* programsLog;
    const char* bbsLog;
    bool verified;
    const char* said;     // in the summary
    const char* notSaid;  // nowhere in it ("" for nothing)
};

void PrintTo(const TimeCase& row, std::ostream* out) {
    *out << row.name;
}

class SummaryTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SummaryTime, SaysWhatChangedAndWhy) {
    const TimeCase& row = GetParam();
    TempDir dir;
    const std::string demoBoard = RINGCHECK_SOURCE_DIR "/demo-board";
    ASSERT_TRUE(dir.makeFolder("after"));
    dir.write("after/settings.ini", test_support::readFile(demoBoard + "/settings.ini"));
    dir.write("after/users.ini", test_support::readFile(demoBoard + "/users.ini"));
    dir.write("after/programs.log", row.programsLog);
    dir.write("after/bbs.log", row.bbsLog);
    std::string summary;
    ASSERT_EQ(runToEnd({RINGCHECK_SOURCE_DIR "/tools/demo/what-changed.sh", demoBoard,
                        dir.file("after"), row.verified ? "1" : "0", "10"},
                       &summary),
              0)
        << summary;
    EXPECT_NE(summary.find(row.said), std::string::npos) << summary;
    if (row.notSaid[0] != '\0') {
        EXPECT_EQ(summary.find(row.notSaid), std::string::npos) << summary;
    }
}

constexpr const char* kConnected = "RX : CONNECT\n2027-01-02 13:18:02 exit code 0\n";

INSTANTIATE_TEST_SUITE_P(
    Table, SummaryTime,
    ::testing::Values(
        // the right code: five minutes for the code, the rest given back
        TimeCase{"Verified", kConnected,
                 "2027-01-02 13:19:00 Ringcheck successful for user Demo Caller at number "
                 "555-0101\n2027-01-02 13:19:00 bbs-host: session ended: the module hung up; "
                 "the caller last saw \"x\"\n",
                 true, "Time left: 10 -> 9 -> 5 min on the status line", "-> 14"},
        // three wrong codes: the module gives the minutes back on that ending too
        TimeCase{"ThreeWrongCodes", kConnected,
                 "2027-01-02 13:19:00 bbs-host: session ended: the module hung up; the caller "
                 "last saw \"Goodbye for now.\"\n",
                 false, "third wrong code", ""},
        // the caller gone at the code: the minutes were never given back
        TimeCase{"CallerGoneAtTheCode", kConnected,
                 "2027-01-02 13:19:00 bbs-host: session ended: the caller is gone (end of "
                 "input); the caller last saw \"x\"\n",
                 false, "Time left: 10 -> 9 -> 5 min on the status line", "about 14 min"},
        // Ctrl-C at the code: the same, and the reason named
        TimeCase{"StoppedAtTheCode", kConnected,
                 "2027-01-02 13:19:00 bbs-host: session ended: stopped by a signal; the caller "
                 "last saw \"x\"\n",
                 false, "(stopped by a signal)", "-> 14"},
        // the dial failed: the time never moved
        TimeCase{"DialFailed",
                 "2027-01-02 13:17:00 run: zunkx 1 2400\nRX : NO CARRIER\n"
                 "2027-01-02 13:18:02 exit code 97\n",
                 "2027-01-02 13:19:00 bbs-host: session ended: the module hung up\n", false,
                 "the call-back did not succeed", "Time left"},
        // the caller declined: nothing dialled, so nothing failed
        TimeCase{"Declined", "", "2027-01-02 13:19:00 bbs-host: session ended: the module ended\n",
                 false, "no call-back was tried", "did not succeed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace demo_tests

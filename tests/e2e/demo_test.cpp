// The demo as a person meets it: ./demo on a terminal of a given size (a
// tmux pane, read as the terminal shows it, many times a second), and the
// summary it gives of what a session changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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

// Columns of a screen row up to byte `end` (a pane border is one column
// of several bytes).
int columnsOf(const std::string& row, size_t end) {
    int columns = 0;
    for (size_t i = 0; i < end && i < row.size(); ++i) {
        if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) {
            ++columns;
        }
    }
    return columns;
}

// The width of the sysop's view on a screen of `columns`, or -1 when it is
// not there: its rows begin with its heading or a source mark at the pane's
// left edge, and in every layout the pane reaches the terminal's right edge.
int sysopPaneWidth(const std::string& screen, int columns) {
    int width = -1;
    for (const std::string& row : rowsOf(screen)) {
        for (const char* mark : {"Sysop's view:", "[bbs.log]  ", "[dialer]   ", "[modem]    "}) {
            if (const size_t at = row.find(mark); at != std::string::npos) {
                const int seen = columns - columnsOf(row, at);
                width = width < 0 ? seen : std::min(width, seen);
            }
        }
    }
    return width;
}

// A terminal's size, and the width its sysop's view gets.
struct ScreenCase {
    const char* name;
    int columns, rows;
    int sysopColumns;
};

void PrintTo(const ScreenCase& row, std::ostream* out) {
    *out << row.name;
}

class LineStoryScreen : public ::testing::TestWithParam<ScreenCase> {};

// The line story on a terminal of each layout, watched as it runs: the
// caller's pane keeps the BBS's 80 columns (the banner on one row,
// unbroken), the steps stay on the screen, first line to last, the whole
// time, and the sysop's view is as wide as its layout gives it (a column
// of 40 beside the caller left a few words a row), showing bbs.log live.
TEST_P(LineStoryScreen, FitsItsTerminal) {
    if (const std::string why = line_tests::whyNotRunnable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const ScreenCase& size = GetParam();
    TempDir dir;
    DemoTerminal terminal(dir.path(), size.columns, size.rows);
    ASSERT_TRUE(terminal.start(demoCommand("--line --auto")));
    int stepScreens = 0, brokenSteps = 0, bannerScreens = 0, bbsLogScreens = 0;
    int sysopColumns = -1;
    std::string broken, narrow;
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
            if (const int width = sysopPaneWidth(screen, size.columns); width >= 0) {
                if (sysopColumns < 0 || width < sysopColumns) {
                    sysopColumns = width;
                    narrow = screen;
                }
            }
            if (screen.find("[bbs.log]   ") != std::string::npos) {
                ++bbsLogScreens;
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
    EXPECT_EQ(sysopColumns, size.sysopColumns) << "the sysop's view, at its narrowest:\n" << narrow;
    EXPECT_GT(bbsLogScreens, 0) << "bbs.log never showed in the sysop's view\n" << history;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineStoryScreen,
    ::testing::Values(
        // the narrowest terminal with the sysop's view in the column beside the caller
        ScreenCase{"Beside", 141, 25, 60},
        // a column of 40 beside the caller: the sysop's view goes below, the whole width
        ScreenCase{"FortyBeside", 121, 31, 121},
        // the steps beside in 20 columns, the sysop's view below
        ScreenCase{"HundredByThirtyTwo", 100, 32, 100},
        // 80 columns: everything stacked
        ScreenCase{"Stacked", 80, 39, 80}),
    [](const auto& info) { return std::string(info.param.name); });

// The time a line written to a followed file may take to show in the
// sysop's view: a fault's limit, far above what a busy machine needs and
// far below the 25 s the view once lagged by.
constexpr double kFollowed = 10;

// When the followed file comes into being, and so how it is followed.
struct FollowCase {
    const char* name;
    const char* file;  // in the board folder, or "modem" for the work folder's bbs-modem.log
    const char* mark;
    bool thereAtStart;
};

void PrintTo(const FollowCase& row, std::ostream* out) {
    *out << row.name;
}

class SysopViewFollows : public ::testing::TestWithParam<FollowCase> {};

// The sysop's view in a tmux pane, as the demo shows it: each line written
// to a followed file shows in it while the session runs, whenever the file
// was made; the test waits for each line, bounded.
TEST_P(SysopViewFollows, ShowsEachLineAsItIsWritten) {
    const FollowCase& row = GetParam();
    TempDir dir;
    ASSERT_TRUE(dir.makeFolder("board"));
    ASSERT_TRUE(dir.makeFolder("work"));
    const std::string file = std::string(row.file) == "modem" ? dir.file("work/bbs-modem.log")
                                                              : dir.file("board/") + row.file;
    if (row.thereAtStart) {
        ASSERT_TRUE(test_support::writeFile(file, ""));
    }
    DemoTerminal terminal(dir.path(), 100, 30);
    ASSERT_TRUE(terminal.start(std::string(RINGCHECK_SOURCE_DIR "/tools/demo/sysop-view.sh '") +
                               dir.file("board") + "' '" + dir.file("work") + "'"));
    ASSERT_TRUE(waitUntil(
        [&] { return terminal.screen().find("Sysop's view:") != std::string::npos; }, kStep))
        << terminal.screen();
    // The first line makes the file (when it is not there yet); the others
    // come to a file the view has followed for a while. Appended, as the
    // host and the exchange write their logs.
    for (const char* line : {"2027-01-02 13:17:00 bbs-host: session for user 1",
                             "2027-01-02 13:18:02 Ringcheck successful for user 1",
                             "2027-01-02 13:18:03 bbs-host: session ended"}) {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << line << '\n';
        out.close();
        ASSERT_TRUE(out) << file;
        const std::string shown = std::string(row.mark) + line;
        EXPECT_TRUE(waitUntil([&] { return terminal.screen().find(shown) != std::string::npos; },
                              kFollowed))
            << "not shown: " << shown << "\n"
            << terminal.screen();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SysopViewFollows,
                         ::testing::Values(
                             // bbs.log is made by the session, after the view has started
                             FollowCase{"BbsLogMadeLater", "bbs.log", "[bbs.log]   ", false},
                             // the dialer's trace, made when the dialer first runs
                             FollowCase{"ProgramsLogMadeLater", "programs.log", "[dialer]    ",
                                        false},
                             // the BBS's modem events, there from the exchange's start
                             FollowCase{"ModemLogThereAtStart", "modem", "[modem]     ", true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    "demo: --line needs a terminal of at least 141x25, 100x31 or 80x39 (the caller's screen "
    "takes 80x25; the steps and the sysop's view, at least 60 columns wide,";

INSTANTIATE_TEST_SUITE_P(
    Table, LineLayout,
    ::testing::Values(
        // a wide terminal: the steps and the sysop's view in a column beside the caller
        LayoutCase{"Wide", 180, 45, "beside 99 99\n", 0},
        // the narrowest such column: 60 for the sysop's view
        LayoutCase{"JustWideEnough", 141, 25, "beside 60 60\n", 0},
        // one column short of it, and too short for any other
        LayoutCase{"OneColumnShortOfBeside", 140, 25, "this one is 140x25", 3},
        // a column of 40 is too narrow for the sysop's view: refused at 25 rows
        LayoutCase{"FortyBesideTwentyFiveRows", 121, 25, "this one is 121x25", 3},
        // and below the caller, the terminal's width, when rows allow
        LayoutCase{"FortyBesideThirtyOneRows", 121, 31, "split 40 121\n", 0},
        // 100x32: the steps beside, the sysop's view below
        LayoutCase{"HundredByThirtyTwo", 100, 32, "split 19 100\n", 0},
        // 80 columns and tall: everything stacked
        LayoutCase{"Tall", 80, 45, "stacked 80 80\n", 0},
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

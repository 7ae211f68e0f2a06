// The host's output to the caller through a gathering line, over whole
// sessions of the real module on the demo board: at every wait for a key,
// at every program run and at the exit, the caller has seen exactly what a
// line writing every byte at once would have shown, in far fewer writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/files/file_io.h"
#include "host/lines/buffered_caller_line.h"
#include "host/session/bbs_host.h"
#include "host/session/demo_board_here.h"
#include "host/session/module_loader.h"
#include "host/testing/fakes.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

// The caller's side, with a snapshot of the screen at every wait for a key
// and every program run, and a count of the writes that reached it.
class WatchedLine : public testing::FakeLine {
  public:
    using FakeLine::FakeLine;
    bool write(std::string_view bytes) override {
        ++writes;
        return FakeLine::write(bytes);
    }
    ReadResult read(int timeoutMillis) override {
        // The key reader's short waits inside an escape sequence are not
        // prompts; only the first read after output is.
        if (screens.empty() || screens.back() != sent) {
            screens.push_back(sent);
        }
        return FakeLine::read(timeoutMillis);
    }
    int writes = 0;
    std::vector<std::string> screens;
};

class SnapshotRunner : public testing::FakeRunner {
  public:
    explicit SnapshotRunner(const WatchedLine& line) : line_(line) {}
    Outcome run(const std::string& path, const std::vector<std::string>& argv,
                const std::string& outputPath, const RunLimit& limit) override {
        screens.push_back(line_.sent);
        return FakeRunner::run(path, argv, outputPath, limit);
    }
    std::vector<std::string> screens;

  private:
    const WatchedLine& line_;
};

struct SessionCase {
    const char* name;
    const char* keys;  // what the caller types, all at once
    bool endOfInput;   // after the keys: the caller gone (else silent until time is up)
    int dialerExit;    // error level of the dialer, when it runs
    int maxWrites;     // writes the gathered session may make at most
};

struct SessionResult {
    std::vector<std::string> promptScreens;
    std::vector<std::string> programScreens;
    std::string exitScreen;  // at SessionEnded, when the session left that way
    std::string finalScreen;
    int writes = 0;
};

// The call-back code is seeded from the wall clock, so two runs that
// straddle a second show different codes: each run of digits becomes one
// '#' before the screens are compared.
std::string digitsMasked(const std::string& screen) {
    std::string masked;
    for (char c : screen) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit) {
            masked += c;
        } else if (masked.empty() || masked.back() != '#') {
            masked += '#';
        }
    }
    return masked;
}

std::vector<std::string> digitsMasked(const std::vector<std::string>& screens) {
    std::vector<std::string> masked;
    for (const std::string& screen : screens) {
        masked.push_back(digitsMasked(screen));
    }
    return masked;
}

class GatheredOutput : public ::testing::TestWithParam<SessionCase> {
  protected:
    // One whole session of the module; `gathered` puts the gathering line
    // between the host and the caller.  The board is put back afterwards,
    // so both runs start from the same files.
    SessionResult runSession(const SessionCase& row, bool gathered) {
        const std::string users = board.read("users.ini");
        testing::FakeClock clock;
        WatchedLine caller{clock};
        caller.type(row.keys);
        caller.endOfInput = row.endOfInput;
        BufferedCallerLine buffered(caller);
        CallerLine& line = gathered ? static_cast<CallerLine&>(buffered) : caller;
        Screen screen(line, false);
        KeyReader keys(line, clock);
        TimeKeeper time(clock, 60);
        BoardConfigRead read = readBoardConfig(board.read("settings.ini"), "settings.ini");
        EXPECT_TRUE(read.faults.empty());
        const BoardConfig& settings = read.config;
        UserStore store("users.ini");
        EventLog log("bbs.log", clock);
        SnapshotRunner runner(caller);
        runner.outcome = {true, row.dialerExit, ""};
        testing::FakeProbe probe;
        probe.executables = {board.path() + "/zunkx"};
        std::ostringstream console;
        HostParts parts{line,  screen, keys,   time,  clock,  settings,
                        store, log,    runner, probe, console};
        SessionInfo session;
        session.recordNo = 1;
        session.speed = 2400;
        session.programFolders = {board.path()};
        ringcheck::UserRecord record;
        EXPECT_TRUE(store.load(1, record));
        BbsHost host(parts, session, record);
        auto module = LoadedModule::load("zunk", {ZUNK_MODULE_DIR});
        EXPECT_TRUE(module) << module.fault().text;
        SessionResult result;
        if (module) {
            host.startSession();
            const char* argv[] = {"zunk", nullptr};
            try {
                module->entry()(&host, 1, argv);
                host.finishSession();
            } catch (const SessionEnded&) {
                result.exitScreen = caller.sent;
            }
        }
        result.promptScreens = caller.screens;
        result.programScreens = runner.screens;
        result.finalScreen = caller.sent;
        result.writes = caller.writes;
        board.write("users.ini", users);
        return result;
    }

    DemoBoardHere here_;
    test_support::TempDir& board = here_.board;
};

TEST_P(GatheredOutput, EveryPromptShowsTheWholeScreenInAFewWrites) {
    const SessionCase& row = GetParam();
    SessionResult direct = runSession(row, false);
    SessionResult gathered = runSession(row, true);
    ASSERT_FALSE(direct.promptScreens.empty());
    // The caller saw the same screen at every wait, at every program run
    // and when the process left, as if every byte had gone out at once.
    EXPECT_EQ(digitsMasked(gathered.promptScreens), digitsMasked(direct.promptScreens));
    EXPECT_EQ(digitsMasked(gathered.programScreens), digitsMasked(direct.programScreens));
    EXPECT_EQ(digitsMasked(gathered.exitScreen), digitsMasked(direct.exitScreen));
    EXPECT_EQ(digitsMasked(gathered.finalScreen), digitsMasked(direct.finalScreen));
    // The direct line writes a piece per character of the text file.
    EXPECT_GT(direct.writes, 200);
    EXPECT_LE(gathered.writes, row.maxWrites) << "direct: " << direct.writes;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, GatheredOutput,
    ::testing::Values(
        // Declines, no note, a key to hang up: three waits, the hang-up, the end.
        SessionCase{"Declines", "nnx", true, 0, 5},
        // Declines and leaves a two-line note.
        SessionCase{"DeclinesWithANote", "nyPlease call me at work.\rThanks.\r\rx", true, 0, 38},
        // Gone at the first question: the screen is whole when the process leaves.
        SessionCase{"GoneAtTheFirstQuestion", "", true, 0, 2},
        // Silent until the time is up: the goodbye reaches the caller.
        SessionCase{"TimeUpAtTheFirstQuestion", "", false, 0, 2},
        // Accepts; the code is on the screen before the dialer runs, which
        // then reports a busy line (exit 3).
        SessionCase{"DialerRunsAfterTheCodeIsShown", "y1x", true, 3, 6}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

// The points that do not wait for a key, one by one, without the module's
// own order of calls to hide a missing flush.
class HostFlushes : public ::testing::Test {
  protected:
    HostFlushes() { probe.executables = {"/board/zunkx"}; }
    static SessionInfo sessionIn(const test_support::TempDir& board) {
        SessionInfo session;
        session.recordNo = 1;
        session.programFolders = {"/board"};
        session.programsLogPath = board.file("programs.log");
        return session;
    }
    test_support::TempDir board;
    testing::FakeClock clock;
    WatchedLine caller{clock};
    BufferedCallerLine line{caller};
    Screen screen{line, false};
    KeyReader keys{line, clock};
    TimeKeeper time{clock, 60};
    BoardConfig settings = readBoardConfig(board.read("settings.ini"), "settings.ini").config;
    UserStore store{board.file("users.ini")};
    EventLog log{board.file("bbs.log"), clock};
    SnapshotRunner runner{caller};
    testing::FakeProbe probe;
    std::ostringstream console;
    HostParts parts{line, screen, keys, time, clock, settings, store, log, runner, probe, console};
    ringcheck::UserRecord record;
    BbsHost host{parts, sessionIn(board), record};
};

TEST_F(HostFlushes, AProgramRunsAfterTheScreenHasGoneOut) {
    host.termPrintf("Your code is %d", 1234);
    host.runMenuFunction(7, "zunkx *P");
    ASSERT_EQ(runner.screens.size(), 1u);
    EXPECT_EQ(runner.screens[0], "Your code is 1234");
}

TEST_F(HostFlushes, TheLastScreenGoesOutAtTheHangUp) {
    host.termPrintf("Goodbye");
    host.hangUp();
    EXPECT_EQ(caller.sent.rfind("Goodbye", 0), 0u);
    EXPECT_EQ(caller.writes, 1);
}

// A log that cannot be written (a board the user cannot write): each line
// it did not take is said once on the console, with its text, after what
// the caller was shown and on a line of its own.
struct UnloggedCase {
    const char* name;
    const char* shown;  // what the module showed before
    const char* sent;   // its bytes on the line
    bool moduleLine;    // the module's log line, else one of the host's own
    const char* console;
};

class UnwritableLog : public HostFlushes, public ::testing::WithParamInterface<UnloggedCase> {
  protected:
    EventLog goneLog{board.file("gone/bbs.log"), clock};
    HostParts unlogged{line,  screen,  keys,   time,  clock,  settings,
                       store, goneLog, runner, probe, console};
    BbsHost unloggedHost{unlogged, sessionIn(board), record};
};

TEST_P(UnwritableLog, TellsEachLineOnceFromTheStartOfALine) {
    unloggedHost.termPrintf("%s", GetParam().shown);
    if (GetParam().moduleLine) {
        unloggedHost.logLine(0, "Ringcheck failed for user %s", "Jane");
    } else {
        unloggedHost.runMenuFunction(5, "");
    }
    EXPECT_EQ(console.str(), GetParam().console);
    // The screen went out first: the message follows it on the terminal.
    EXPECT_EQ(caller.sent, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableLog,
    ::testing::Values(
        // mid-line after the module's text: a new line first
        UnloggedCase{"ModuleLineMidLine", "Your code is 1234", "Your code is 1234", true,
                     "\nbbs-host: cannot write the log: Ringcheck failed for user Jane\n"},
        // at the start of a line already: no blank line
        UnloggedCase{"HostLineAtLineStart", "Hello\n", "Hello\r\n", false,
                     "bbs-host: cannot write the log: menu function 5 is not offered by this "
                     "host\n"},
        // nothing shown yet
        UnloggedCase{"NothingShown", "", "", true,
                     "bbs-host: cannot write the log: Ringcheck failed for user Jane\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bbshost

// One caller on two sessions of the real module on the demo board: session
// B waits at the first question while session A dials and fails the code
// three times; B then says yes.  B read its record before A's attempt mark
// went on disk, so it passes the gate it met, and only the host's look at
// the record before the dial can stop it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/session/bbs_host.h"
#include "host/session/demo_board_here.h"
#include "host/session/module_loader.h"
#include "host/testing/fakes.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

// A caller line that runs `atFirstWait` the first time the session waits
// for a key: the other session's whole run, while this one waits.
class WaitingLine : public testing::FakeLine {
  public:
    using FakeLine::FakeLine;
    ReadResult read(int timeoutMillis) override {
        if (atFirstWait) {
            auto run = std::move(atFirstWait);
            atFirstWait = nullptr;
            run();
        }
        return FakeLine::read(timeoutMillis);
    }
    std::function<void()> atFirstWait;
};

// The code the caller was shown: the last run of digits on the screen when
// the dialer runs.
int shownCode(const std::string& screen) {
    std::size_t end = screen.find_last_of("0123456789");
    std::size_t begin = screen.find_last_not_of("0123456789", end) + 1;
    return std::stoi(screen.substr(begin, end - begin + 1));
}

struct SessionEnd {
    int status = -1;
    std::string screen;
    std::size_t dials = 0;
};

class TwoSessionsOfOneCaller : public ::testing::Test {
  protected:
    // One session of user 1; `wrongCodes` types a wrong code at each of the
    // three tries after the call-back.
    SessionEnd run(const std::string& keys, bool wrongCodes,
                   std::function<void()> atFirstWait = nullptr) {
        testing::FakeClock clock;
        WaitingLine line{clock};
        line.type(keys);
        line.atFirstWait = std::move(atFirstWait);
        Screen screen(line, false);
        KeyReader keyReader(line, clock);
        TimeKeeper time(clock, 60);
        BoardConfigRead read = readBoardConfig(board.read("settings.ini"), "settings.ini");
        EXPECT_TRUE(read.faults.empty());
        const BoardConfig& settings = read.config;
        UserStore store("users.ini");
        EventLog log("bbs.log", clock);
        testing::FakeRunner runner;
        runner.outcome = {true, 0, ""};
        if (wrongCodes) {
            runner.during = [&] {
                const std::string wrong = std::to_string((shownCode(line.sent) + 1) % 32768);
                line.type(wrong + "\rx" + wrong + "\rx" + wrong + "\rxn");
            };
        }
        testing::FakeProbe probe;
        probe.executables = {board.path() + "/zunkx"};
        std::ostringstream console;
        HostParts parts{line,  screen, keyReader, time,  clock,  settings,
                        store, log,    runner,    probe, console};
        SessionInfo session;
        session.recordNo = 1;
        session.speed = 2400;
        session.programFolders = {board.path()};
        ringcheck::UserRecord record;
        EXPECT_TRUE(store.load(1, record));
        BbsHost host(parts, session, record);
        auto module = LoadedModule::load("zunk", {ZUNK_MODULE_DIR});
        SessionEnd end;
        if (!module) {
            ADD_FAILURE() << module.fault().text;
            return end;
        }
        host.startSession();
        const char* argv[] = {"zunk", nullptr};
        try {
            module->entry()(&host, 1, argv);
            end.status = host.finishSession();
        } catch (const SessionEnded& called) {
            end.status = called.status;
        }
        end.screen = line.sent;
        end.dials = runner.runs.size();
        return end;
    }

    DemoBoardHere here_;
    test_support::TempDir& board = here_.board;
};

TEST_F(TwoSessionsOfOneCaller, TheLaterOneIsStoppedAsTheGateStopsAndNothingIsDialled) {
    SessionEnd first;
    // B: yes, number 1, a key after the code; then no note at the gate.
    SessionEnd second = run("y1xn", false, [&] {
        // A, meanwhile: yes, number 1, a key, the call-back, three wrong
        // codes, no note.
        first = run("y1x", true);
    });
    ASSERT_EQ(first.dials, 1u);
    ASSERT_NE(board.read("users.ini").find("flags=AW\n"), std::string::npos);
    EXPECT_EQ(second.dials, 0u) << second.screen;
    // B reads the gate's own words and question, and is hung up on.
    const std::string gate = "Our records show that an earlier call-back to you was not completed.";
    EXPECT_NE(second.screen.find(gate), std::string::npos) << second.screen;
    EXPECT_EQ(second.screen.find("Error 126"), std::string::npos) << second.screen;
    EXPECT_EQ(second.status, kExitHungUp);
    // The mark of A's try stays on disk, and the log says why B dialled nothing.
    EXPECT_NE(board.read("users.ini").find("flags=AW\n"), std::string::npos);
    EXPECT_NE(board.read("bbs.log").find(
                  "zunkx not run for user 1: the record on disk holds the attempt mark (W) that "
                  "another session set after this one passed the attempt gate"),
              std::string::npos)
        << board.read("bbs.log");
    EXPECT_NE(board.read("programs.log").find("not run: the caller's attempt mark was set"),
              std::string::npos);
}

TEST_F(TwoSessionsOfOneCaller, AYesAtTheGateLeavesTheSysopTheNoteAsTheGateDoes) {
    SessionEnd second = run("y1xyPlease clear my mark.\r\r", false, [&] { run("y1x", true); });
    EXPECT_EQ(second.dials, 0u);
    const std::string notes = board.read("messages.txt");
    EXPECT_NE(notes.find("Ringcheck"), std::string::npos) << notes;
    EXPECT_NE(notes.find("Please clear my mark."), std::string::npos) << notes;
}

}  // namespace
}  // namespace bbshost

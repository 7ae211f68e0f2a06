#include "host/door/door_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/door/testing/sample_door_sys.h"
#include "host/session/bbs_host.h"
#include "host/testing/fakes.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using bbshost::testing::FakeClock;
using bbshost::testing::FakeLine;
using bbshost::testing::FakeRunner;
using test_support::TempDir;

constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kC = kA >> 2;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kW = kA >> 22;

// A modem line that leaves what happened to it behind when it is closed.
class ModemFake : public FakeLine {
  public:
    ModemFake(FakeClock& clock, std::string& history) : FakeLine(clock), history_(history) {}
    ~ModemFake() override { history_ = lineEvents + "closed;"; }

  private:
    std::string& history_;
};

// A door session on a real DOOR.SYS in a folder, with fake lines, a fake
// program runner and a modem opener that hands out a fake line.
class DoorSessionTest : public ::testing::Test {
  protected:
    DoorSessionTest() {
        folder.write("DOOR.SYS", testing::joinDoorSys(testing::sampleDoorSysLines()));
        DoorSys file;
        DoorCaller caller;
        EXPECT_FALSE(parseDoorSys(folder.read("DOOR.SYS"), "DOOR.SYS", file, caller));
        records = std::make_unique<DoorRecords>(folder.file("DOOR.SYS"), file, caller);
        settings.nodeFolder = folder.path();
        settings.programsLogPath = folder.file("programs.log");
    }

    void withDialOut() {
        settings.dialOut.port = 1;
        settings.dialOut.speed = 2400;
        settings.dialOut.device = "/dev/ttyS0";
    }

    DoorSession& session() {
        if (!session_) {
            auto opener = [this](const std::string& device,
                                 std::string& error) -> std::unique_ptr<CallerLine> {
                opened.push_back(device);
                if (!modemOpens) {
                    error = device + ": No such file or directory";
                    return nullptr;
                }
                auto modem = std::make_unique<ModemFake>(clock, modemHistory);
                modem->endOfInput = false;
                modemLine = modem.get();
                return modem;
            };
            session_ = std::make_unique<DoorSession>(
                DoorSessionParts{*records, line, log, runner, clock, opener, kept}, settings);
        }
        return *session_;
    }

    ringcheck::UserRecord callerWith(std::uint16_t level, std::uint32_t flags) {
        ringcheck::UserRecord record = recordOf(records->caller());
        record.level = level;
        record.flags = flags;
        return record;
    }

    std::string doorSysLine(int number) {
        DoorSys file;
        DoorCaller caller;
        EXPECT_FALSE(parseDoorSys(folder.read("DOOR.SYS"), "DOOR.SYS", file, caller));
        return file.lines[static_cast<size_t>(number - 1)].text;
    }
    bool hangupNow() {
        struct stat info {};
        return stat(folder.file("hangup.now").c_str(), &info) == 0;
    }

    TempDir folder;
    FakeClock clock;
    // Before the lines: the modem line writes it when the door line closes it.
    std::string modemHistory;  // the modem line's events once closed
    FakeLine telnet{clock};
    DoorCallerLine line{telnet};
    EventLog log{folder.file("bbs.log"), clock};
    FakeRunner runner;
    std::unique_ptr<DoorRecords> records;
    DoorSettings settings;
    bool modemOpens = true;
    KeptRecords* kept = nullptr;  // READBACK=no
    std::vector<std::string> opened;
    FakeLine* modemLine = nullptr;

  private:
    std::unique_ptr<DoorSession> session_;
};

TEST_F(DoorSessionTest, TheAttemptMarkIsOnDiskBeforeTheDialerRuns) {
    session().programStarting(callerWith(100, kA | kC | kW));
    EXPECT_EQ(doorSysLine(kFlagsLine), "A C                   W   ");
    EXPECT_EQ(doorSysLine(kLevelLine), "100");
}

TEST_F(DoorSessionTest, WithKeptRecordsTheMarkAndTheNumberCalledGoToUsersIniNotDoorSys) {
    const std::string original = folder.read("DOOR.SYS");
    KeptRecords keptRecords(folder.file("users.ini"), records->caller(), kV | kW, false);
    ASSERT_FALSE(keptRecords.open());
    kept = &keptRecords;
    withDialOut();
    // The dialer's words: program, port, speed, number, then the settings.
    session().programCommand({"/usr/bin/zunkx", "1", "2400", "555-0102", "10", "ATZ"});
    session().programStarting(callerWith(100, kA | kC | kW));
    EXPECT_EQ(folder.read("DOOR.SYS"), original);
    EXPECT_EQ(folder.read("users.ini"),
              "[user 7]\nname=Jo Caller\nlevel=100\nflags=W\nvoice=555-0102\ndata=\n");
    // Verified: the number called is the verified one from the next write on.
    session().programEnded(0);
    session().recordWritten();
    ASSERT_FALSE(keptRecords.store(7, callerWith(100, kA | kC | kV)));
    EXPECT_EQ(folder.read("users.ini"),
              "[user 7]\nname=Jo Caller\nlevel=100\nflags=V\nvoice=555-0102\n"
              "data=555-0102\n");
    session().sessionEnding(callerWith(100, kA | kC | kV), bbshost::kExitHungUp);
    EXPECT_EQ(folder.read("DOOR.SYS"), original);
}

TEST_F(DoorSessionTest, AConnectedCallBackMovesTheCallerToTheModemLine) {
    withDialOut();
    session().programStarting(callerWith(100, kA | kC | kW));
    // Held open while the dialer runs, lent to it.
    EXPECT_EQ(opened, std::vector<std::string>{"/dev/ttyS0"});
    ASSERT_NE(modemLine, nullptr);
    EXPECT_EQ(modemLine->lineEvents, "lend;");
    line.write("before");
    session().programEnded(0);
    EXPECT_EQ(modemLine->lineEvents, "lend;take back;");
    line.write("after");
    modemLine->type("4");
    EXPECT_EQ(line.read(0).byte, '4');
    EXPECT_EQ(telnet.sent, "before");
    EXPECT_EQ(modemLine->sent, "after");
    EXPECT_TRUE(session().calledBack());
    EXPECT_NE(folder.read("bbs.log").find("the session goes on over /dev/ttyS0"),
              std::string::npos);
}

TEST_F(DoorSessionTest, AFailedDialLeavesTheCallerOnTheTelnetSide) {
    withDialOut();
    session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(97);
    line.write("x");
    EXPECT_EQ(telnet.sent, "x");
    EXPECT_FALSE(session().calledBack());
    // Taken back from the dialer, then closed at the end without a hang-up
    // (there is no call).
    session().sessionEnding(callerWith(100, kA | kC | kW), 10);
    EXPECT_EQ(modemHistory, "lend;take back;closed;");
}

TEST_F(DoorSessionTest, ACallBackWithoutItsLineEndsTheSessionNeverAskingOnTelnet) {
    withDialOut();
    modemOpens = false;
    session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    EXPECT_FALSE(line.write("Please type the code"));
    EXPECT_EQ(line.read(1000).status, CallerLine::ReadStatus::kGone);
    EXPECT_EQ(telnet.sent, "");
    const std::string logged = folder.read("bbs.log");
    EXPECT_NE(logged.find("cannot open the dial-out line: /dev/ttyS0: No such file or directory"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("the caller counts as gone"), std::string::npos) << logged;
}

TEST_F(DoorSessionTest, WithoutADialOutLineNothingIsOpened) {
    session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(session().calledBack());
}

TEST_F(DoorSessionTest, TheGrantRunsOnlyForARecordWrittenAfterTheCallBack) {
    withDialOut();
    settings.grantCommand = "/usr/local/bin/grant-access %U %L %F";
    session().recordWritten();  // before any call-back: not a verification
    session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    EXPECT_FALSE(session().verified());
    session().recordWritten();
    EXPECT_TRUE(session().verified());
    runner.outcome.exitCode = 3;
    session().sessionEnding(callerWith(50, kA | kC | kV), 10);
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].path, "/usr/local/bin/grant-access");
    EXPECT_EQ(runner.runs[0].argv,
              (std::vector<std::string>{"/usr/local/bin/grant-access", "7", "50", "ACV"}));
    EXPECT_NE(folder.read("bbs.log").find("grant program /usr/local/bin/grant-access 7 50 ACV: "
                                          "exit code 3"),
              std::string::npos);
    EXPECT_NE(folder.read("programs.log").find(" exit code 3\n"), std::string::npos);
}

TEST_F(DoorSessionTest, NoGrantWithoutAVerifiedCallBack) {
    withDialOut();
    settings.grantCommand = "/usr/local/bin/grant-access %U";
    session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    session().sessionEnding(callerWith(100, kA | kC | kW), 10);
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(DoorSessionTest, TheEndOfACalledBackSessionEndsTheModemCall) {
    withDialOut();
    session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    session().sessionEnding(callerWith(100, kA | kC | kW), 10);
    // The modem call is hung up (DTR dropped) and the line closed; the
    // telnet side is what is left.
    EXPECT_EQ(modemHistory, "lend;take back;hang up;closed;");
    line.write("reset");
    EXPECT_EQ(telnet.sent, "reset");
}

TEST_F(DoorSessionTest, AModuleThatHungUpIsNotHungUpTwice) {
    withDialOut();
    session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    line.hangUp();
    session().sessionEnding(callerWith(50, kA | kC | kV), 10);
    EXPECT_EQ(modemHistory, "lend;take back;hang up;closed;");
    EXPECT_EQ(telnet.lineEvents, "");
}

TEST_F(DoorSessionTest, HangupNowOnlyForASessionThatEndsHungUp) {
    session().sessionEnding(callerWith(100, kA | kC), 0);
    EXPECT_FALSE(hangupNow());
    session().sessionEnding(callerWith(100, kA | kC), 10);
    EXPECT_TRUE(hangupNow());
}

}  // namespace
}  // namespace bbshost::door

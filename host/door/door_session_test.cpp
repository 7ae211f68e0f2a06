#include "host/door/door_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "host/dialout/dial_out_claim.h"
#include "host/dropfiles/testing/sample_door_sys.h"
#include "host/session/bbs_host.h"
#include "host/session/not_available_line.h"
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
        EXPECT_TRUE(parseDoorSys(folder.read("DOOR.SYS"), "DOOR.SYS", file, caller));
        records = std::make_unique<DoorRecords>(folder.file("DOOR.SYS"), file, caller);
        settings.nodeFolder = folder.path();
        settings.programsLogPath = folder.file("programs.log");
    }

    void withDialOut() {
        settings.dialOut.port = 1;
        settings.dialOut.speed = 2400;
        settings.dialOut.device = "/dev/ttyS0";
        settings.dialOut.devices = {"/dev/ttyS0"};
    }

    DoorSession& session() {
        if (!session_) {
            auto opener = [this](const std::string& device) -> Result<std::unique_ptr<CallerLine>> {
                opened.push_back(device);
                if (!modemOpens) {
                    return Fault{device + ": No such file or directory"};
                }
                auto modem = std::make_unique<ModemFake>(clock, modemHistory);
                modem->endOfInput = false;
                modemLine = modem.get();
                return std::unique_ptr<CallerLine>(std::move(modem));
            };
            session_ = std::make_unique<DoorSession>(
                DoorSessionParts{*records, line, log, runner, clock, opener, locks, kept},
                settings);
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
        EXPECT_TRUE(parseDoorSys(folder.read("DOOR.SYS"), "DOOR.SYS", file, caller));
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
    bbshost::testing::FakeLineLocks locks{clock};
    std::unique_ptr<DoorRecords> records;
    DoorSettings settings;
    bool modemOpens = true;
    KeptRecords* kept = nullptr;  // READBACK=no
    std::vector<std::string> opened;
    FakeLine* modemLine = nullptr;

  private:
    std::unique_ptr<DoorSession> session_;
};

// The host around the door session, as bbs-host --door runs it.
class DoorHostTest : public DoorSessionTest {
  protected:
    BbsHost& host() {
        if (!host_) {
            info.recordNo = 7;
            info.programsLogPath = folder.file("programs.log");
            info.messagesPath = folder.file("messages.txt");
            probe.executables = {"/board/zunkx"};
            info.programFolders = {"/board"};
            RecordStore& store = kept != nullptr ? static_cast<RecordStore&>(*kept) : *records;
            HostParts parts{line,  screen, keys,   time,  clock,  settings_,
                            store, log,    runner, probe, console};
            parts.events = &session();
            ringcheck::UserRecord caller;
            EXPECT_TRUE(store.load(7, caller));
            host_ = std::make_unique<BbsHost>(parts, info, caller);
        }
        return *host_;
    }
    Screen screen{line, false};
    KeyReader keys{line, clock};
    TimeKeeper time{clock, 60};
    BoardConfig settings_ = defaultBoardConfig();
    bbshost::testing::FakeProbe probe;
    std::ostringstream console;
    SessionInfo info;
    std::unique_ptr<BbsHost> host_;
};

// The telnet caller waits while the dialer runs: each dial is told as the
// dialer's trace comes, from the board's outcome.txt.
struct DialSignsCase {
    const char* name;
    const char* texts;  // outcome.txt; null: none
    const char* trace;  // what the dialer writes
    int exitCode;
    const char* told;    // what the telnet side got
    const char* logged;  // in bbs.log; empty: nothing expected
};

class DialSigns : public DoorHostTest, public ::testing::WithParamInterface<DialSignsCase> {};

TEST_P(DialSigns, ReachTheWaitingCaller) {
    const DialSignsCase& c = GetParam();
    withDialOut();
    settings.outcomePath = folder.file("outcome.txt");
    if (c.texts != nullptr) {
        folder.write("outcome.txt", c.texts);
    }
    runner.output = c.trace;
    runner.outcome = FakeRunner::started();
    runner.outcome.exitCode = c.exitCode;
    host().currentUser().flags |= kW;
    host().runMenuFunction(7, "zunkx.exe *P");
    EXPECT_EQ(telnet.sent, c.told);
    const std::string log = folder.read("bbs.log");
    if (std::string(c.logged).empty()) {
        EXPECT_EQ(log.find("DIALING"), std::string::npos) << log;
    } else {
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Said once, however many dials.
        EXPECT_EQ(log.find(c.logged), log.rfind(c.logged)) << log;
    }
}

const char* const kDialTexts = "DIALING=Calling you now.\nNOTANSWERED=No answer.\n";

INSTANTIATE_TEST_SUITE_P(
    Table, DialSigns,
    ::testing::Values(
        // the first dial missed, the second answered; the reset's time-out
        // is no dial
        DialSignsCase{"SecondDialAnswered", kDialTexts,
                      "Ringcheck 1.00\n\nTX : ATZ\r\nzunkx: no OK within 4 s\nTX : ATZ\r\n"
                      "RX : OK\nTX : ATE0V1X4H0\r\nRX : OK\nTX : ATDT555-0101\r\n"
                      "zunkx: no CONNECT within 60 s\nTX : ATDT555-0101\r\nRX : CONNECT\n",
                      0, "\r\nCalling you now.\r\n\r\nNo answer.\r\n\r\nCalling you now.\r\n", ""},
        // every dial missed: each one told
        DialSignsCase{"NoneAnswered", kDialTexts,
                      "TX : ATZ\r\nRX : OK\nTX : ATDP5551234\r\nzunkx: modem said: NO CARRIER\n"
                      "zunkx: no CONNECT within 5 s\nTX : ATDP5551234\r\n"
                      "zunkx: no CONNECT within 5 s\n",
                      97,
                      "\r\nCalling you now.\r\n\r\nNo answer.\r\n\r\nCalling you now.\r\n"
                      "\r\nNo answer.\r\n",
                      ""},
        // a modem that never got ready: no dial, nothing told
        DialSignsCase{"NeverDialled", kDialTexts,
                      "TX : ATZ\r\nzunkx: no OK within 4 s\nTX : ATZ\r\nzunkx: no OK within 4 s\n",
                      95, "", ""},
        // an outcome.txt of before these texts: nothing told, bbs.log says
        // so once
        DialSignsCase{"NoDialTexts", "VERIFIED=Yes.\n",
                      "TX : ATDT5550101\r\nzunkx: no CONNECT within 5 s\nTX : ATDT5550101\r\n"
                      "zunkx: no CONNECT within 5 s\n",
                      97, "",
                      "outcome.txt has no DIALING=: the telnet side is not told of the dial "
                      "(DIALING)"},
        // an empty text tells nothing for that step
        DialSignsCase{"EmptyTextTellsNothing", "DIALING=Calling.\nNOTANSWERED=\n",
                      "TX : ATDT5550101\r\nzunkx: no CONNECT within 5 s\n", 97, "\r\nCalling.\r\n",
                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorHostTest, TheAttemptMarkIsOnDiskBeforeTheDialerRuns) {
    host().currentUser().flags |= kW;
    std::string flagsWhileDialling;
    runner.during = [&] { flagsWhileDialling = doorSysLine(kFlagsLine); };
    host().runMenuFunction(7, "zunkx.exe *P");
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(flagsWhileDialling, "A C                   W   ");
    EXPECT_EQ(doorSysLine(kLevelLine), "100");
}

// Between the right code and the last key the file holds the grant: the
// module writes its copy from the start, the door writes the live record.
TEST_F(DoorHostTest, TheModulesWriteLeavesTheGrantInTheDropFile) {
    ringcheck::UserRecord copy;
    ASSERT_TRUE(host().readUserRecord(copy, 7));
    host().currentUser().flags |= kW;
    host().runMenuFunction(7, "zunkx.exe *P");
    host().currentUser().flags = kA | kC | kV;
    host().currentUser().level = 50;
    ASSERT_TRUE(host().writeUserRecord(copy, 7));
    EXPECT_EQ(doorSysLine(kFlagsLine), "A C                  V    ");
    EXPECT_EQ(doorSysLine(kLevelLine), "50");
}

// The package gave the node to the next caller while the door dialled: the
// door writes nothing into that caller's DOOR.SYS, and says so.
TEST_F(DoorHostTest, ADropFileThatIsNoLongerTheOneReadIsNotWritten) {
    std::vector<std::string> next = testing::sampleDoorSysLines();
    next[9] = "NEXT CALLER";
    const std::string nextCallers = testing::joinDoorSys(next);
    host().currentUser().flags |= kW;
    runner.during = [&] {
        folder.write("DOOR.SYS.new", nextCallers);
        ::rename(folder.file("DOOR.SYS.new").c_str(), folder.file("DOOR.SYS").c_str());
    };
    host().runMenuFunction(7, "zunkx.exe *P");
    host().currentUser().flags = kA | kC | kV;
    host().hangUp();
    EXPECT_EQ(host().finishSession(), kExitHungUp);
    EXPECT_EQ(folder.read("DOOR.SYS"), nextCallers);
    EXPECT_NE(folder.read("bbs.log").find("cannot write user 7 back: DOOR.SYS: is no longer the "
                                          "file this session read and wrote, so nothing was "
                                          "written there (another file stands at its path)"),
              std::string::npos)
        << folder.read("bbs.log");
}

// The board stops the session (a termination signal, here the key read
// that says so) after the dialer ran: only a stop during the call-back,
// before the module's verdict, takes the attempt mark back.
struct StopAfterADial {
    const char* name;
    int dialerExit;       // 0: the call-back connected
    bool grantWritten;    // the module wrote the grant before the stop
    bool stopped;         // false: the caller is gone instead (end of input)
    const char* flags;    // DOOR.SYS's flags line afterwards
    bool takenBack;       // bbs.log says the call-back is no attempt
    const char* outcome;  // the outcome the telnet side is told
};

class StopsAfterADial : public DoorHostTest,
                        public ::testing::WithParamInterface<StopAfterADial> {};

TEST_P(StopsAfterADial, TakeTheMarkBackOnlyDuringTheCallBack) {
    const StopAfterADial& c = GetParam();
    withDialOut();
    runner.outcome.exitCode = c.dialerExit;
    ringcheck::UserRecord copy;
    ASSERT_TRUE(host().readUserRecord(copy, 7));
    host().currentUser().flags |= kW;
    host().runMenuFunction(7, "zunkx.exe *P");
    ASSERT_EQ(doorSysLine(kFlagsLine), "A C                   W   ") << "on disk for the dial";
    if (c.grantWritten) {
        host().currentUser().flags = kA | kC | kV;
        ASSERT_TRUE(host().writeUserRecord(copy, 7));
    }
    FakeLine& caller = c.dialerExit == 0 ? *modemLine : telnet;
    caller.endOfInput = true;
    caller.interrupted = c.stopped;
    EXPECT_THROW(host().waitKey(), SessionEnded);
    EXPECT_EQ(doorSysLine(kFlagsLine), c.flags);
    const std::string log = folder.read("bbs.log");
    EXPECT_EQ(log.find("during the call-back, before the code was typed: no attempt of the "
                       "caller's; the caller's flags are back as before (AC)") != std::string::npos,
              c.takenBack)
        << log;
    EXPECT_NE(log.find(std::string("the telnet side is not told the outcome (") + c.outcome),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Table, StopsAfterADial,
                         ::testing::Values(
                             // Stopped at the code on the connected call-back: no attempt.
                             StopAfterADial{"AtTheCode", 0, false, true,
                                            "A C                       ", true, "NOTCALLED"},
                             // The caller hung up at the code: their attempt.
                             StopAfterADial{"CallerGoneAtTheCode", 0, false, false,
                                            "A C                   W   ", false, "NOCODE"},
                             // Stopped after the right code: the grant stays.
                             StopAfterADial{"AfterTheGrant", 0, true, true,
                                            "A C                  V    ", false, "VERIFIED"},
                             // The dial did not connect; stopped at the next key: the dial was
                             // made, the mark stays.
                             StopAfterADial{"AfterANoAnswer", 97, false, true,
                                            "A C                   W   ", false, "NOANSWER"}),
                         [](const auto& info) { return std::string(info.param.name); });

// READBACK=no: the attempt mark and the number called go into the caller's
// kept record in users.ini before the dial, the grant at the end, and
// DOOR.SYS stays as the package wrote it.
TEST_F(DoorHostTest, WithKeptRecordsTheMarkAndTheNumberCalledGoToUsersIniNotDoorSys) {
    const std::string original = folder.read("DOOR.SYS");
    KeptRecords keptRecords(folder.file("users.ini"), records->caller(), kV | kW, false);
    ASSERT_TRUE(keptRecords.open());
    kept = &keptRecords;
    withDialOut();
    host().currentUser().flags |= kW;
    std::string usersWhileDialling;
    runner.during = [&] { usersWhileDialling = folder.read("users.ini"); };
    // The dialer's words: program, port, speed, number, then the settings.
    host().runMenuFunction(7, "zunkx.exe 1 2400 555-0102 10 ATZ");
    EXPECT_EQ(usersWhileDialling,
              "[user 7]\nname=Jo Caller\nlevel=100\nflags=W\nvoice=555-0102\ndata=\n");
    EXPECT_EQ(folder.read("DOOR.SYS"), original);
    // Verified: the number called is the verified one from then on.
    ringcheck::UserRecord copy;
    ASSERT_TRUE(host().readUserRecord(copy, 7));
    host().currentUser().flags = (host().currentUser().flags & ~kW) | kV;
    ASSERT_TRUE(host().writeUserRecord(copy, 7));
    host().hangUp();
    EXPECT_EQ(host().finishSession(), kExitHungUp);
    EXPECT_EQ(folder.read("users.ini"),
              "[user 7]\nname=Jo Caller\nlevel=100\nflags=V\nvoice=555-0102\n"
              "data=555-0102\n");
    EXPECT_EQ(folder.read("DOOR.SYS"), original);
}

TEST_F(DoorSessionTest, AConnectedCallBackMovesTheCallerToTheModemLine) {
    withDialOut();
    (void)session().programStarting(callerWith(100, kA | kC | kW));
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
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(97);
    line.write("x");
    EXPECT_EQ(telnet.sent, "x");
    EXPECT_FALSE(session().calledBack());
    // Taken back from the dialer and hung up at once, whatever the dialer
    // left on the line (a stopped dial goes on dialling), then closed at
    // the end.
    session().sessionEnding(callerWith(100, kA | kC | kW), 10, true);
    EXPECT_EQ(modemHistory, "lend;take back;hang up;closed;");
}

// A line that cannot be opened as the dialer would open it is never
// dialled: the dialer would only fail on it after the attempt mark.
TEST_F(DoorSessionTest, ADialOutLineThatCannotBeOpenedIsNeverDialled) {
    withDialOut();
    settings.dialOut.devices = {"/dev/ttyS0@115200"};
    modemOpens = false;
    const Status why = session().programStarting(callerWith(100, kA | kC | kW));
    ASSERT_FALSE(why);
    EXPECT_EQ(why.fault().text,
              "cannot open the dial-out line: /dev/ttyS0@115200: No such file or directory");
    // Opened with its rate, as the dialer is to set it up.
    EXPECT_EQ(opened, std::vector<std::string>{"/dev/ttyS0@115200"});
    EXPECT_EQ(telnet.sent, std::string("\r\n") + kNotAvailableLine + "\r\n");
    // Let go of at once: another session may find it mended.
    EXPECT_EQ(locks.heldBy.count("/dev/ttyS0"), 0u);
}

// The dialer reporting a connect on a line the door does not hold open
// (it cannot, as above, but a connect is never trusted blindly): the code
// is never asked for on the telnet side.
TEST_F(DoorSessionTest, ACallBackWithoutItsLineEndsTheSessionNeverAskingOnTelnet) {
    withDialOut();
    session().programEnded(0);
    EXPECT_FALSE(line.write("Please type the code"));
    EXPECT_EQ(line.read(1000).status, CallerLine::ReadStatus::kGone);
    EXPECT_EQ(telnet.sent, "");
    const std::string logged = folder.read("bbs.log");
    EXPECT_NE(logged.find("the caller counts as gone"), std::string::npos) << logged;
}

TEST_F(DoorSessionTest, WithoutADialOutLineNothingIsOpened) {
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(session().calledBack());
}

TEST_F(DoorSessionTest, TheGrantRunsOnlyForARecordWrittenAfterTheCallBack) {
    withDialOut();
    settings.host.grant.value = parseGrantCommand("/usr/local/bin/grant-access %U %L %F").value();
    session().recordWritten();  // before any call-back: not a verification
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    EXPECT_FALSE(session().verified());
    session().recordWritten();
    EXPECT_TRUE(session().verified());
    runner.outcome.exitCode = 3;
    session().sessionEnding(callerWith(50, kA | kC | kV), 10, true);
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].path, "/usr/local/bin/grant-access");
    EXPECT_EQ(runner.runs[0].argv,
              (std::vector<std::string>{"/usr/local/bin/grant-access", "7", "50", "ACV"}));
    EXPECT_NE(folder.read("bbs.log").find("grant program /usr/local/bin/grant-access 7 50 ACV: "
                                          "exit code 3"),
              std::string::npos);
    EXPECT_NE(folder.read("programs.log").find(" exit code 3\n"), std::string::npos);
}

TEST_F(DoorSessionTest, AGrantProgramPastItsTimeIsStoppedAndTheDoorEndsAsItWould) {
    withDialOut();
    settings.host.grant.value = parseGrantCommand("/bin/sleep 3600").value();
    settings.host.grantSeconds.value = 5;
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    session().recordWritten();
    runner.outcome = {true, 128 + 9, ""};
    runner.outcome.timedOut = true;
    runner.outcome.killed = true;
    session().sessionEnding(callerWith(50, kA | kC | kV), 10, true);
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].limit.runFor, std::chrono::milliseconds(5000));
    EXPECT_EQ(runner.runs[0].limit.killAfter, std::chrono::milliseconds(2000));
    EXPECT_NE(folder.read("bbs.log").find("grant program /bin/sleep 3600 ran past its 5 s "
                                          "(GRANTSECONDS): it did not end on SIGTERM and was "
                                          "killed (SIGKILL) 2 s later; exit code 137"),
              std::string::npos)
        << folder.read("bbs.log");
    EXPECT_NE(
        folder.read("programs.log").find(" stopped after 5 s (GRANTSECONDS), exit code 137\n"),
        std::string::npos);
    EXPECT_TRUE(hangupNow());  // the end it would have had
}

TEST_F(DoorSessionTest, AStaleHangupNowIsRemovedAtTheStartAndLogged) {
    folder.write("hangup.now", "");
    session().removeStaleHangupFile();
    EXPECT_FALSE(hangupNow());
    EXPECT_NE(folder.read("bbs.log").find("removed " + folder.file("hangup.now") +
                                          ", left by an earlier session"),
              std::string::npos);
    session().removeStaleHangupFile();  // none now: nothing more to say
    EXPECT_EQ(folder.read("bbs.log").find("removed", folder.read("bbs.log").find("removed") + 1),
              std::string::npos);
}

TEST_F(DoorSessionTest, NoGrantWithoutAVerifiedCallBack) {
    withDialOut();
    settings.host.grant.value = parseGrantCommand("/usr/local/bin/grant-access %U").value();
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    session().sessionEnding(callerWith(100, kA | kC | kW), 10, true);
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(DoorSessionTest, TheEndOfACalledBackSessionEndsTheModemCall) {
    withDialOut();
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    session().sessionEnding(callerWith(100, kA | kC | kW), 10, true);
    // The modem call is hung up (DTR dropped) and the line closed; the
    // telnet side is what is left.
    EXPECT_EQ(modemHistory, "lend;take back;hang up;closed;");
    line.write("reset");
    EXPECT_EQ(telnet.sent, "reset");
}

TEST_F(DoorSessionTest, AModuleThatHungUpIsNotHungUpTwice) {
    withDialOut();
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    session().programEnded(0);
    line.hangUp();
    session().sessionEnding(callerWith(50, kA | kC | kV), 10, true);
    EXPECT_EQ(modemHistory, "lend;take back;hang up;closed;");
    EXPECT_EQ(telnet.lineEvents, "");
}

// Two nodes, one dial-out modem: while another session holds it, this
// one's dialer never runs, and DOOR.SYS never gets an attempt flag for a
// call that did not go out.
TEST_F(DoorSessionTest, ABusyLineRunsNoDialerAndLeavesDoorSysAlone) {
    withDialOut();
    settings.dialOut.waitSeconds = 45;
    locks.heldBy["/dev/ttyS0"] = ClaimFailure::kHeldBySession;
    const std::string before = folder.read("DOOR.SYS");
    const std::int64_t start = clock.now;
    const Status refusal = session().programStarting(callerWith(100, kA | kC | kW));
    ASSERT_FALSE(refusal);
    EXPECT_NE(refusal.fault().text.find("no dial-out line came free in 45 s"), std::string::npos)
        << refusal.fault().text;
    EXPECT_EQ(clock.now - start, 45000);
    EXPECT_EQ(folder.read("DOOR.SYS"), before);
    EXPECT_TRUE(opened.empty());
    // Each text on its own line, on the caller's (telnet) side.
    EXPECT_EQ(telnet.sent, std::string("\r\n") + dialout::kAllLinesBusy + "\r\n\r\n" +
                               dialout::kNoLineFree + "\r\n");
    EXPECT_NE(folder.read("bbs.log").find("the caller waits up to 45 s"), std::string::npos);
}

TEST_F(DoorSessionTest, ACp437CallerReadsTheEllipsisAsThreeDots) {
    withDialOut();
    settings.cp437Caller = true;
    settings.dialOut.waitSeconds = 1;
    locks.heldBy["/dev/ttyS0"] = ClaimFailure::kHeldBySession;
    (void)session().programStarting(callerWith(100, kA | kC | kW));
    EXPECT_NE(telnet.sent.find("waiting for one...\r\n"), std::string::npos) << telnet.sent;
}

// The session takes the first free device of DIALOUTDEVICE's list, hands
// the dialer exactly that one, and keeps it until the session ends.
TEST_F(DoorSessionTest, TheFirstFreeDeviceIsTheDialersUntilTheSessionEnds) {
    withDialOut();
    settings.dialOut.devices = {"/dev/ttyUSB0@115200", "/dev/ttyUSB1@115200"};
    settings.dialOut.fromSetting = true;
    locks.heldBy["/dev/ttyUSB0"] = ClaimFailure::kHeldBySession;
    ASSERT_EQ(::setenv("FOSSIL_PORT0", "/dev/ttyS7", 1), 0);
    std::string seenByDialer;
    EXPECT_TRUE(session().programStarting(callerWith(100, kA | kC | kW)));
    seenByDialer = std::getenv("FOSSIL_PORT0");
    ::unsetenv("FOSSIL_PORT0");
    EXPECT_EQ(seenByDialer, "/dev/ttyUSB1@115200");
    // Opened with its rate, as the dialer sets it up.
    EXPECT_EQ(opened, std::vector<std::string>{"/dev/ttyUSB1@115200"});
    EXPECT_EQ(telnet.sent, "");  // no wait, nothing to say
    // (The attempt mark goes to disk after this, by the host:
    // DoorHostTest.TheAttemptMarkIsOnDiskBeforeTheDialerRuns.)
    session().programEnded(0);
    EXPECT_EQ(locks.heldBy.count("/dev/ttyUSB1"), 1u);
    EXPECT_NE(folder.read("bbs.log").find("the session goes on over /dev/ttyUSB1"),
              std::string::npos);
    session().sessionEnding(callerWith(50, kA | kC | kV), 10, true);
    EXPECT_EQ(locks.heldBy.count("/dev/ttyUSB1"), 0u);
    // Only the line the module's one dial needed was claimed.
    EXPECT_EQ(locks.claims, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
}

TEST_F(DoorSessionTest, HangupNowOnlyForASessionThatEndsHungUp) {
    session().sessionEnding(callerWith(100, kA | kC), 0, false);
    EXPECT_FALSE(hangupNow());
    // A quiet end whose record was lost keeps the caller online too.
    session().sessionEnding(callerWith(100, kA | kC), 3, false);
    EXPECT_FALSE(hangupNow());
    session().sessionEnding(callerWith(100, kA | kC), 10, true);
    EXPECT_TRUE(hangupNow());
}

// A grant that could not be stored ends with status 3 even after the
// module's hang-up: the package must still drop the caller.
TEST_F(DoorSessionTest, AHungUpSessionWhoseGrantWasLostStillAsksForTheHangUp) {
    session().sessionEnding(callerWith(100, kA | kC), 3, true);
    EXPECT_TRUE(hangupNow());
}

}  // namespace
}  // namespace bbshost::door

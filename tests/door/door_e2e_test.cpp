// The door end to end, as a BBS package runs it: bbs-host --door with the
// BBS's pty as standard input and output (the telnet caller), the real
// zunk.so and zunkx, and the telephone exchange of modemsim with two modems,
// the sysop's dial-out modem and the caller's own.  The test plays the
// caller: the telnet side until the call-back, then Debian's picocom on the
// caller's modem (in tmux, tests/line/line_world.h), where the code is
// typed.  Afterwards DOOR.SYS is read back the way the BBS reads it after a
// door with "modify user data" on.
//
// Waits are bounded and generous; no duration is asserted.  The dialer and
// the exchange run on the fast clock (tests/support/fast_clock.h), but for
// one call-back on the real clock, as a caller meets it.  Every test has
// its own folder and its own exchange, so they run in parallel.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/dropfiles/testing/package_samples.h"
#include "host/dropfiles/testing/sample_door_sys.h"
#include "host/lines/line_claim.h"
#include "tests/line/line_world.h"
#include "tests/support/demo_board.h"
#include "tests/support/fast_clock.h"
#include "tests/support/line_reads.h"
#include "tests/support/programs.h"
#include "tests/support/pty_pair.h"
#include "tests/support/pty_program.h"
#include "tests/support/refused_lines.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace test_support;

using bbshost::door::testing::joinDoorSys;
using bbshost::door::testing::kSamplePassword;
using bbshost::door::testing::sampleDoorSysLines;

constexpr double kStep = 30;  // a screen text
constexpr double kDial = 90;  // the whole dialer run

constexpr const char* kDialOutNumber = "555-0000";
constexpr const char* kCallerNumber = "555-0101";  // line 12 of the sample

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// DOOR.SYS read back by the rules the BBS follows after a door: line 15 is
// the new level when it begins with a digit and is below 90; line 23 is
// flag set 1, any letters A-Z in it.
struct ReadBack {
    bool levelTaken = false;
    int level = 0;
    std::string flags;  // the letters, in A-Z order
    std::vector<std::string> lines;
};

ReadBack readBack(const std::string& bytes) {
    ReadBack back;
    std::string line;
    std::istringstream in(bytes);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        back.lines.push_back(line);
    }
    if (back.lines.size() >= 23) {
        const std::string& level = back.lines[14];
        if (!level.empty() && level[0] >= '0' && level[0] <= '9') {
            int value = std::atoi(level.c_str());
            if (value < 90) {
                back.levelTaken = true;
                back.level = value;
            }
        }
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            for (char c : back.lines[22]) {
                if (c == letter || c == letter + ('a' - 'A')) {
                    back.flags += letter;
                    break;
                }
            }
        }
    }
    return back;
}

// The exchange with the two modems.
class Exchange {
  public:
    ~Exchange() { stop(); }
    // `dialOutOptions`: modemsim's options for the dial-out modem alone
    // (e.g. {"--keep-clocal"}).  What that modem took as commands goes to
    // DIALOUT.commands.
    bool start(const std::string& dialOut, const std::string& callerModem,
               const std::string& eventLog, const std::string& callerNumber, bool fastClock,
               const std::vector<std::string>& dialOutOptions = {}, bool byHand = false) {
        const std::string out = dialOut + ".out";
        // A caller who answers with ATA has half a minute for it, however
        // busy the machine.
        const std::vector<std::string> timing = {"--ring-ms", "300", "--no-answer-ms",
                                                 byHand ? "30000" : "4000"};
        std::vector<std::string> argv = {programPath("modemsim"), "--exchange"};
        for (const std::string& word : fastClock ? withFastClock(timing) : timing) {
            argv.push_back(word);
        }
        for (const std::string& word :
             {std::string("--modem"), std::string(kDialOutNumber) + ":" + dialOut,
              std::string("--event-log"), eventLog, std::string("--command-log"),
              dialOut + ".commands"}) {
            argv.push_back(word);
        }
        argv.insert(argv.end(), dialOutOptions.begin(), dialOutOptions.end());
        argv.push_back("--modem");
        argv.push_back(callerNumber + ":" + callerModem);
        pid_ = startProgram(argv, {}, out, dialOut + ".err");
        for (int i = 0; i < 200 && pid_ > 0; ++i) {
            const std::string said = readFile(out);
            if (said.find("ready " + dialOut) != std::string::npos &&
                said.find("ready " + callerModem) != std::string::npos) {
                return true;
            }
            usleep(50000);
        }
        return false;
    }
    void stop() {
        if (pid_ > 0) {
            stopProgram(pid_, 10);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
};

class DoorCallback : public ::testing::Test {
  protected:
    void SetUp() override {
        work = board.dir().path();
        node = work + "/node3";
        ASSERT_TRUE(board.dir().makeFolder("node3"));
        // A door needs no users.ini: the caller is the drop file's.
        ASSERT_EQ(unlink(board.file("users.ini").c_str()), 0);
        board.setSetting("DELAY", "10");
        // The demo board leaves the level alone; a door's level grant is tested.
        board.setSetting("SETLEVEL", "50");
        ASSERT_TRUE(board.dir().makeFolder("locks"));
        locks = work + "/locks";
        dropFile = node + "/DOOR.SYS";
        original = joinDoorSys(sampleDoorSysLines());
        ASSERT_TRUE(writeFile(dropFile, original));
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "---- telnet side ----\n"
                      << session.transcript() << "\n---- caller's modem ----\n"
                      << callerTerminal.screen() << "\n---- bbs.log ----\n"
                      << board.read("bbs.log") << "---- programs.log ----\n"
                      << board.read("programs.log") << "---- dial-out modem ----\n"
                      << readFile(work + "/dialout.events");
        }
        exchange.stop();
    }

    // A line for the door's own set, [bbs-host], which startDoor writes.
    void addHostSetting(const std::string& line) { hostSettings += line + "\n"; }

    // The exchange, the caller's modem answering by itself, and the door
    // with the dial-out modem as FOSSIL port 1.
    void startDoor(const std::vector<std::string>& extraArgs = {}, bool dialOut = true) {
        std::string dialOutLink = work + "/dialout";
        std::string callerLink = work + "/callermodem";
        std::vector<std::string> env = {"SBBSNODE=" + node, "ZUNKX_LOCK_DIR=" + locks};
        if (fastClock) {
            env.push_back(kFastDialer);
            board.useFastDialer();
        }
        if (dialOut) {
            ASSERT_TRUE(exchange.start(dialOutLink, callerLink, work + "/dialout.events",
                                       callerNumber, fastClock, dialOutOptions, answerByHand))
                << "the exchange did not start";
            // The caller's terminal program on the caller's modem, which
            // answers by itself unless the caller answers with ATA.
            ASSERT_TRUE(callerTerminal.start(callerLink)) << callerTerminal.screen();
            if (!answerByHand) {
                ASSERT_TRUE(callerTerminal.type({"ATS0=1", "Enter"}));
                ASSERT_TRUE(callerTerminal.waitFor("OK", kStep)) << callerTerminal.screen();
            }
            addHostSetting("DIALOUTPORT=1");
            addHostSetting("DIALOUTSPEED=2400");
            if (hostSettings.find("DIALOUTDEVICE=") == std::string::npos) {
                addHostSetting("DIALOUTDEVICE=" + dialOutLink);
            }
        }
        if (!hostSettings.empty()) {
            ASSERT_TRUE(writeFile(board.file("settings.ini"),
                                  board.read("settings.ini") + "\n[bbs-host]\n" + hostSettings));
        }
        argv = runUnder;
        for (const std::string& word : {programPath("bbs-host"), std::string("--door"), dropFile,
                                        std::string("--board"), board.path()}) {
            argv.push_back(word);
        }
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        argv.push_back("zunk");
        this->env = env;
        ASSERT_TRUE(session.start(argv, env)) << session.error();
    }
    // The package's drop file `sample` in place of the test's own; the
    // exchange then calls the sample's voice number.
    void useSample(const std::string& sample, const std::string& voiceNumber) {
        original = bbshost::door::testing::sampleBytes(sample);
        ASSERT_FALSE(original.empty());
        ASSERT_TRUE(writeFile(dropFile, original));
        callerNumber = voiceNumber;
    }
    // The same door started once more, as the package does for the
    // caller's next call, on `next`.
    void startAgain(PtyProgram& next) { ASSERT_TRUE(next.start(argv, env)) << next.error(); }
    int runs(const std::string& programsLog) {
        int count = 0;
        for (std::size_t at = programsLog.find(" run: /"); at != std::string::npos;
             at = programsLog.find(" run: /", at + 1)) {
            ++count;
        }
        return count;
    }
    // Three wrong codes typed on the caller's modem.  The module asks again
    // in place: the answer is drawn and erased on the caller's screen each
    // time.
    void typeThreeWrongCodes(int code) {
        const std::string wrong = std::to_string((code + 1) % 32768);
        answerOnModem("Please type the code we showed you", {});
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(callerTerminal.type({wrong, "Enter"}));
            ASSERT_TRUE(callerTerminal.waitForVisible("That code is not right.", true, kStep))
                << callerTerminal.screen();
            ASSERT_TRUE(callerTerminal.type({"x"}));
            if (i < 2) {
                ASSERT_TRUE(callerTerminal.waitForVisible("That code is not right.", false, kStep))
                    << callerTerminal.screen();
            }
        }
    }
    void answer(const std::string& text, const std::string& key) {
        ASSERT_TRUE(session.expect(text, kStep)) << "never shown on the telnet side: " << text;
        ASSERT_TRUE(session.send(key));
    }
    // Waits for the `count`-th showing of `text` on the caller's terminal,
    // then types `keys` (as tmux send-keys takes them).
    void answerOnModem(const std::string& text, const std::vector<std::string>& keys,
                       int count = 1) {
        ASSERT_TRUE(callerTerminal.waitFor(text, kDial, count))
            << "never shown on the modem: " << text;
        if (!keys.empty()) {
            ASSERT_TRUE(callerTerminal.type(keys));
        }
    }
    // Consent, number 1, the code read off the screen, the key after it.
    int upToTheDialer() { return test_support::playUpToTheDialer(session, kStep).value_or(-1); }
    int exitStatus() {
        const Ended ended = session.wait(kDial);
        EXPECT_TRUE(ended.finished) << "bbs-host did not end";
        return ended.exitCode;
    }
    ReadBack doorSys() { return readBack(readFile(dropFile)); }
    bool hangupNow() { return exists(node + "/hangup.now"); }

    DemoBoard board;
    std::string work;
    std::string node;
    std::string locks;  // the lock folder of the test's sessions
    std::string dropFile;
    std::string original;
    std::string hostSettings;
    std::vector<std::string> runUnder;  // words before bbs-host's own (a wrapper)
    std::string callerNumber = kCallerNumber;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    bool fastClock = true;                    // the dialer and the exchange on the fast clock
    bool answerByHand = false;                // the caller's modem answers only with ATA
    std::vector<std::string> dialOutOptions;  // modemsim's, for the dial-out modem
    Exchange exchange;
    line_tests::CallerTerminal callerTerminal;
    PtyProgram session;
};

TEST_F(DoorCallback, TheCodeTypedOverTheModemGrantsLevelAndFlagsInDoorSys) {
    // A grant program that notes what it was given.
    const std::string grant = work + "/grant-access";
    ASSERT_TRUE(writeFile(grant, "#!/bin/sh\necho \"$@\" > " + work + "/granted\n"));
    ASSERT_EQ(chmod(grant.c_str(), 0755), 0);
    addHostSetting("GRANT=" + grant + " %U %L %F %N %A");
    fastClock = false;  // one whole call-back at the modems' own pace
    startDoor();
    int code = upToTheDialer();
    // The rest of the dialogue is the caller's new call, on the modem.
    answerOnModem("Please type the code we showed you", {std::to_string(code), "Enter"});
    answerOnModem("your number is verified", {});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    // Not a byte of the code dialogue went to the telnet side, nor anything
    // of the host's own (its standard error is that side too).
    EXPECT_EQ(session.transcript().find("Please type the code"), std::string::npos);
    EXPECT_EQ(session.transcript().find("bbs-host"), std::string::npos) << session.transcript();
    // The telnet side is told how it went, in the board's words.
    EXPECT_NE(session.transcript().find(
                  "\r\nRingcheck: your number is verified. Thank you, and welcome!\r\n"),
              std::string::npos)
        << session.transcript();

    ReadBack back = doorSys();
    // Level 50 (below the sysop level 90, so the BBS takes it), V granted,
    // the attempt flag W cleared again.
    EXPECT_TRUE(back.levelTaken);
    EXPECT_EQ(back.level, 50);
    EXPECT_EQ(back.flags, "ACV");
    // Every other line as the BBS wrote it, the password included.
    std::vector<std::string> expected = sampleDoorSysLines();
    expected[14] = "50";
    expected[22] = "A C                  V    ";
    EXPECT_EQ(readFile(dropFile), joinDoorSys(expected));
    EXPECT_NE(readFile(dropFile).find(kSamplePassword), std::string::npos);
    EXPECT_TRUE(hangupNow());
    EXPECT_EQ(readFile(work + "/granted"), "7 50 ACV 3 Jo Caller\n");
    // The modem call was ended by the door: DTR dropped on the dial-out line.
    EXPECT_TRUE(callerTerminal.waitFor("NO CARRIER", kStep)) << callerTerminal.screen();
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("node 3: Ringcheck successful for user Jo Caller at number 555-0101"),
              std::string::npos)
        << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find(" node 3: "), std::string::npos) << line;
        EXPECT_EQ(line.find(kSamplePassword), std::string::npos) << line;
    }
}

TEST_F(DoorCallback, ThreeWrongCodesLeaveTheAttemptFlag) {
    addHostSetting("GRANT=/bin/true %U");
    startDoor();
    int code = upToTheDialer();
    typeThreeWrongCodes(code);
    answerOnModem("leave a note for the sysop? [Y/N]", {"n"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_NE(session.transcript().find(
                  "Ringcheck: we called you back, but the code was not right: not verified."),
              std::string::npos)
        << session.transcript();
    ReadBack back = doorSys();
    EXPECT_EQ(back.flags, "ACW");
    EXPECT_EQ(back.lines.size(), 52u);
    // The level line is untouched: the BBS keeps the caller's level.
    EXPECT_EQ(back.lines[14], "100");
    EXPECT_TRUE(hangupNow());
    // No grant for a caller who was not verified.
    EXPECT_EQ(board.read("bbs.log").find("grant program"), std::string::npos);
}

TEST_F(DoorCallback, ARefusalLeavesTheFlagsAsTheyWere) {
    startDoor({}, false);
    answer("call you back now? [Y/N]", "n");
    answer("leave a note for the sysop? [Y/N]", "n");
    answer("Press any key to hang up", "x");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(readFile(dropFile), original);
    EXPECT_EQ(doorSys().flags, "AC");
    EXPECT_TRUE(hangupNow());
    // The session's end is in bbs.log, not on the caller's screen.
    EXPECT_EQ(session.transcript().find("bbs-host"), std::string::npos) << session.transcript();
    EXPECT_NE(board.read("bbs.log").find("session ended: the module hung up"), std::string::npos);
}

// The board ends the door (SIGTERM, as a package or the sysop does) during
// the call-back, before the code was typed: the call-back counts as not
// made.  DOOR.SYS is written back whole without the attempt mark, the
// telnet side is told NOTCALLED, and DTR is dropped on the dial-out line.
// Once the telnet side has ended after the connect, though, the stop is
// taken for the package ending the door because its caller left, as
// Synchronet does seconds later: the mark stays.
enum class StopAt { kDialling, kConnect, kCode, kCodeAfterTheTelnetSideLeft };

struct BoardStop {
    const char* name;
    StopAt at;
};

class StoppedByTheBoard : public DoorCallback, public ::testing::WithParamInterface<BoardStop> {};

TEST_P(StoppedByTheBoard, KeepsNoAttemptMarkAndSaysTheCallBackWasNotMade) {
    const StopAt at = GetParam().at;
    const std::string events = work + "/dialout.events";
    if (at == StopAt::kDialling) {
        // The caller's modem rings and is not answered, on the modems'
        // own clock, so the dial is still going when the stop comes.
        answerByHand = true;
        fastClock = false;
        board.setSetting("DELAY", "45");
    }
    startDoor();
    ASSERT_GE(upToTheDialer(), 0);
    switch (at) {
        case StopAt::kDialling:
            ASSERT_TRUE(callerTerminal.waitFor("RING", kDial)) << callerTerminal.screen();
            break;
        case StopAt::kConnect:
            // The dialer may or may not have read its CONNECT yet.
            ASSERT_TRUE(line_tests::waitUntil(
                [&] { return readFile(events).find("connect ") != std::string::npos; }, kDial))
                << readFile(events);
            break;
        case StopAt::kCode:
            ASSERT_TRUE(callerTerminal.waitFor("Please type the code we showed you", kDial));
            break;
        case StopAt::kCodeAfterTheTelnetSideLeft:
            ASSERT_TRUE(callerTerminal.waitFor("Please type the code we showed you", kDial));
            session.closeLine();  // the package's pty goes away: SIGHUP, EIO
            break;
    }
    ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
    EXPECT_EQ(exitStatus(), 10);
    const std::string log = board.read("bbs.log");
    std::vector<std::string> expected = sampleDoorSysLines();
    if (at == StopAt::kCodeAfterTheTelnetSideLeft) {
        expected[22] = "A C                   W   ";
        EXPECT_EQ(readFile(dropFile), joinDoorSys(expected)) << "the mark stays";
        EXPECT_NE(log.find("taken for the caller's leaving, the attempt stays"), std::string::npos)
            << log;
        EXPECT_NE(log.find("could not tell the telnet side the outcome (NOCODE)"),
                  std::string::npos)
            << log;
    } else {
        // Whole, as the package wrote it: no attempt mark.
        EXPECT_EQ(readFile(dropFile), joinDoorSys(expected));
        EXPECT_NE(log.find("no attempt of the caller's; the caller's flags are back as before "
                           "(AC)"),
                  std::string::npos)
            << log;
        EXPECT_NE(
            session.transcript().find("Ringcheck: the call-back could not be made: not verified."),
            std::string::npos)
            << session.transcript();
        EXPECT_NE(log.find("told the telnet side the outcome (NOTCALLED)"), std::string::npos)
            << log;
    }
    // DTR dropped on the dial-out line after the dial, before the door ended.
    const std::string seen = readFile(events);
    const std::size_t dialled = seen.find("dial ");
    ASSERT_NE(dialled, std::string::npos) << seen;
    EXPECT_NE(seen.find("dtr low", dialled), std::string::npos) << seen;
    if (at != StopAt::kDialling) {
        // The modem call ends with the session.
        EXPECT_TRUE(callerTerminal.waitFor("NO CARRIER", kStep)) << callerTerminal.screen();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoppedByTheBoard,
    ::testing::Values(
        // While the caller's modem rings: the dialer is stopped with the door.
        BoardStop{"WhileDialling", StopAt::kDialling},
        // The moment the modems connect, the dialer's end or not.
        BoardStop{"AtTheConnect", StopAt::kConnect},
        // The code asked for over the modem.
        BoardStop{"AtTheCode", StopAt::kCode},
        // The code asked for, the telnet side already gone: the caller's leaving.
        BoardStop{"AtTheCodeAfterTheTelnetSideLeft", StopAt::kCodeAfterTheTelnetSideLeft}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorCallback, TheTelnetSideClosingAfterTheConnectChangesNothingOnTheModemLine) {
    // As WWIV's caller did: telnet closed once the modem had connected.
    startDoor();
    int code = upToTheDialer();
    ASSERT_TRUE(callerTerminal.waitFor("Please type the code we showed you", kDial));
    session.closeLine();  // the package's pty goes away: SIGHUP, EIO
    // The call-back is the caller's call now: the code still counts.
    ASSERT_TRUE(callerTerminal.type({std::to_string(code), "Enter"}));
    answerOnModem("your number is verified", {});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(doorSys().flags, "ACV");
    EXPECT_TRUE(callerTerminal.waitFor("NO CARRIER", kStep)) << callerTerminal.screen();
    // bbs.log says which side ended what.
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("node 3: bbs-host: the telnet side ended (SIGHUP) after the call-back "
                       "connected; the dialogue goes on over the modem line"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("node 3: Ringcheck successful for user Jo Caller"), std::string::npos)
        << log;
    EXPECT_NE(log.find("session ended: the module hung up"), std::string::npos) << log;
}

// WWIV reads nothing back: the door keeps the caller's record itself.
// The caller hangs up at the code prompt: the terminal program quits and
// drops the caller's line, so the caller's modem goes on hook.  The caller
// answered the call-back by hand (ATA), on the modems' own clock.  The door
// must notice at once from what the dial-out modem tells it, end with
// NOCODE, drop DTR, let go of the line, and send the modem nothing more.
struct CallerHangUp {
    const char* name;
    std::vector<std::string> dialOutOptions;  // modemsim's, for the dial-out modem
};

class CallerHangsUpAtTheCode : public DoorCallback,
                               public ::testing::WithParamInterface<CallerHangUp> {};

TEST_P(CallerHangsUpAtTheCode, EndsTheDoorAtOnceAndSendsTheModemNothingMore) {
    dialOutOptions = GetParam().dialOutOptions;
    answerByHand = true;
    fastClock = false;
    board.setSetting("DELAY", "45");  // the dialer's wait for the answer and the training
    startDoor();
    ASSERT_GE(upToTheDialer(), 0);
    answerOnModem("RING", {"ATA", "Enter"});
    answerOnModem("Please type the code we showed you", {});
    ASSERT_TRUE(callerTerminal.type({"C-a", "C-x"}));  // picocom: quit, dropping the line
    // Far below the module's five minutes for the code: the door took the
    // modem's word for the caller's end, and did not time out.
    ASSERT_TRUE(session.expect(
        "Ringcheck: the call-back ended before the code was typed: not verified.", kStep))
        << session.transcript();
    // The line was let go of before the telnet side was told: another
    // node's door may claim it now.
    bbshost::SerialLineSettings lockSettings;
    lockSettings.lockDir = locks;
    lockSettings.self = getpid();
    bbshost::PosixLineLocks otherNode(lockSettings);
    {
        bbshost::ClaimAttempt claim = otherNode.claim(work + "/dialout");
        EXPECT_TRUE(claim) << (claim ? "" : claim.fault().message);
    }  // and let go of again
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(doorSys().flags, "ACW") << "the call-back reached the caller: an attempt";
    const std::string log = board.read("bbs.log");
    // The sysop reads which side ended and how.
    EXPECT_NE(log.find("session ended: the caller is gone (the modem line: the modem said NO "
                       "CARRIER)"),
              std::string::npos)
        << log;
    // DTR was dropped on the dial-out line after the call.
    const std::string events = readFile(work + "/dialout.events");
    const std::size_t connected = events.find("connect ");
    ASSERT_NE(connected, std::string::npos) << events;
    EXPECT_NE(events.find("dtr low", connected), std::string::npos) << events;
    // Not a byte after the connect ended reached the modem in command mode:
    // the dialer's own three commands are all it took.
    EXPECT_EQ(readFile(work + "/dialout.commands"),
              std::string("ATZ\rATE0V1X4H0\rATDT") + kCallerNumber + "\r");
}

INSTANTIATE_TEST_SUITE_P(Table, CallerHangsUpAtTheCode,
                         ::testing::Values(
                             // The modem keeps the line's CLOCAL, as many real ports are left:
                             // its "NO CARRIER" is the only sign of the end.
                             CallerHangUp{"NoCarrierOnly", {"--keep-clocal"}},
                             // The modem hangs up a DTE that watches the carrier as a serial
                             // driver does, beside its "NO CARRIER".
                             CallerHangUp{"CarrierWatched", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorCallback, AKeptRecordSkipsAVerifiedCallerNextTime) {
    useSample("wwiv-5.9.door.sys", "555-555-0101");
    addHostSetting("READBACK=no");
    startDoor();
    int code = upToTheDialer();
    answerOnModem("Please type the code we showed you", {std::to_string(code), "Enter"});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    // The drop file is as WWIV wrote it; the grant is in the door's record.
    EXPECT_EQ(readFile(dropFile), original);
    EXPECT_EQ(board.read("users.ini"),
              "[user 2]\nname=Carol Caller\nlevel=30\nflags=V\nvoice=555-555-0101\n"
              "data=555-555-0101\n");
    EXPECT_TRUE(hangupNow());  // WWIV ignores it, but it is asked for

    // The caller's next call: verified, so the module lets them through unseen.
    ASSERT_EQ(unlink((node + "/hangup.now").c_str()), 0);
    PtyProgram next;
    startAgain(next);
    const Ended ended = next.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(next.transcript().find("call you back"), std::string::npos) << next.transcript();
    EXPECT_EQ(runs(board.read("programs.log")), 1);
    EXPECT_EQ(readFile(dropFile), original);
    EXPECT_FALSE(hangupNow());
}

TEST_F(DoorCallback, AKeptAttemptMarkStopsTheNextTryUntilTheSysopClearsIt) {
    useSample("wwiv-5.9.door.sys", "555-555-0101");
    addHostSetting("READBACK=no");
    startDoor();
    int code = upToTheDialer();
    typeThreeWrongCodes(code);
    answerOnModem("leave a note for the sysop? [Y/N]", {"n"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(readFile(dropFile), original);
    EXPECT_NE(board.read("users.ini").find("flags=W\n"), std::string::npos)
        << board.read("users.ini");

    // The next call: the attempt gate stops the caller; no second dial.
    PtyProgram next;
    startAgain(next);
    ASSERT_TRUE(next.expect("call you back now? [Y/N]", kStep)) << next.transcript();
    ASSERT_TRUE(next.send("y"));
    ASSERT_TRUE(next.expect("an earlier call-back to you was not completed", kStep))
        << next.transcript();
    ASSERT_TRUE(next.expect("leave a note for the sysop? [Y/N]", kStep));
    ASSERT_TRUE(next.send("n"));
    const Ended ended = next.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_EQ(runs(board.read("programs.log")), 1);

    // The sysop lets the caller try again: the kept record is a users.ini record.
    const std::string out = work + "/clear.out";
    const Ended cleared =
        runProgram({programPath("bbs-host"), "--board", board.path(), "--clear-attempt", "2"}, {},
                   out, work + "/clear.err", kStep);
    ASSERT_TRUE(cleared.finished);
    EXPECT_EQ(cleared.exitCode, 0) << readFile(work + "/clear.err");
    EXPECT_NE(readFile(out).find("user 2 (Carol Caller): attempt flags W cleared"),
              std::string::npos)
        << readFile(out);
    EXPECT_NE(board.read("users.ini").find("flags=\n"), std::string::npos)
        << board.read("users.ini");
}

// The number rings nowhere: the telnet side reads the board's words for
// it, in the caller's code page (here UTF-8, from the board's code page 437).
TEST_F(DoorCallback, ACallThatNeverConnectsIsToldOnTheTelnetSide) {
    ASSERT_TRUE(writeFile(board.file("outcome.txt"),
                          "; the board's own\nNOANSWER=Kein Anschlu\xE1 unter dieser Nummer.\n"));
    callerNumber = "555-0199";  // the caller's modem is not the number dialled
    startDoor({"--utf8"});
    upToTheDialer();
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_NE(session.transcript().find("Kein Anschlu\xC3\x9F unter dieser Nummer.\r\n"),
              std::string::npos)
        << session.transcript();
    EXPECT_EQ(doorSys().flags, "ACW");  // the dial happened
    EXPECT_NE(board.read("bbs.log").find("told the telnet side the outcome (NOANSWER)"),
              std::string::npos);
}

// The package lets callers edit the name it writes: a blank more after a
// failed try is the same caller, still stopped by the gate.
TEST_F(DoorCallback, ANameSpeltOtherwiseMeetsTheAttemptGateAllTheSame) {
    useSample("wwiv-5.9.door.sys", "555-555-0101");
    std::string renamed = original;
    const std::size_t name = renamed.find("Carol Caller");
    ASSERT_NE(name, std::string::npos);
    renamed.insert(name + 12, " ");
    ASSERT_TRUE(writeFile(dropFile, renamed));
    ASSERT_TRUE(writeFile(board.file("users.ini"),
                          "[user 2]\nname=Carol Caller\nlevel=30\nflags=W\n"
                          "voice=555-555-0101\n"));
    addHostSetting("READBACK=no");
    startDoor({}, false);
    answer("call you back now? [Y/N]", "y");
    ASSERT_TRUE(session.expect("an earlier call-back to you was not completed", kStep))
        << session.transcript();
    answer("leave a note for the sysop? [Y/N]", "n");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(board.read("programs.log").find(" run: "), std::string::npos);
    EXPECT_NE(board.read("users.ini").find("flags=W\n"), std::string::npos)
        << board.read("users.ini");
}

// One caller on two nodes: the second waits at the first question while
// the first dials and fails; its yes then meets the gate, and nothing is
// dialled again.
TEST_F(DoorCallback, ASecondSessionWaitingAtTheQuestionIsStoppedOnceTheFirstFailed) {
    useSample("wwiv-5.9.door.sys", "555-555-0101");
    addHostSetting("READBACK=no");
    startDoor();
    ASSERT_TRUE(board.dir().makeFolder("node4"));
    const std::string secondDrop = work + "/node4/DOOR.SYS";
    ASSERT_TRUE(writeFile(secondDrop, original));
    PtyProgram second;
    ASSERT_TRUE(second.start(
        {programPath("bbs-host"), "--door", secondDrop, "--board", board.path(), "zunk"},
        {"SBBSNODE=" + work + "/node4", "ZUNKX_LOCK_DIR=" + locks}))
        << second.error();
    ASSERT_TRUE(second.expect("call you back now? [Y/N]", kStep)) << second.transcript();

    int code = upToTheDialer();
    typeThreeWrongCodes(code);
    answerOnModem("leave a note for the sysop? [Y/N]", {"n"});
    EXPECT_EQ(exitStatus(), 10);
    ASSERT_NE(board.read("users.ini").find("flags=W\n"), std::string::npos);

    // The second node's yes, number 1, and the key after the code.
    ASSERT_TRUE(second.send("y"));
    ASSERT_TRUE(second.expect("Press 1 or 2:", kStep)) << second.transcript();
    ASSERT_TRUE(second.send("1"));
    ASSERT_TRUE(second.expect("wait for our call.", kStep)) << second.transcript();
    ASSERT_TRUE(second.send("x"));
    ASSERT_TRUE(second.expect("an earlier call-back to you was not completed", kStep))
        << second.transcript();
    ASSERT_TRUE(second.expect("leave a note for the sysop? [Y/N]", kStep));
    ASSERT_TRUE(second.send("n"));
    const Ended ended = second.wait(kDial);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_EQ(second.transcript().find("Error 126"), std::string::npos) << second.transcript();
    // One dialer run in all: the first node's.
    const std::string programs = board.read("programs.log");
    std::size_t banners = 0;
    for (std::size_t at = programs.find("Ringcheck 1.00"); at != std::string::npos;
         at = programs.find("Ringcheck 1.00", at + 1)) {
        ++banners;
    }
    EXPECT_EQ(banners, 1u) << programs;
    EXPECT_NE(board.read("users.ini").find("flags=W\n"), std::string::npos);
    const std::string log = board.read("bbs.log");
    const std::string why =
        "zunkx not run for user 2: the record on disk holds the attempt mark (W)";
    ASSERT_NE(log.find(why), std::string::npos) << log;
    EXPECT_EQ(log.find(why, log.find(why) + 1), std::string::npos) << "said once: " << log;
}

TEST_F(DoorCallback, NoDialOutLineGivesTheLocalConsoleOutcome) {
    startDoor({}, false);
    upToTheDialer();
    answer("Local operation not possible. Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_NE(board.read("programs.log").find(" exit code 98\n"), std::string::npos);
    // The module keeps the attempt flag for a dialer that was started.
    EXPECT_EQ(doorSys().flags, "ACW");
    // The caller stays online: no hang-up asked of the BBS.
    EXPECT_FALSE(hangupNow());
}

// The node folder the door may not write (measured as a sysop's slip, and
// the same as a full disk): the attempt flag cannot go on disk, so the
// dialer never runs; the module reports a program that could not start.
TEST_F(DoorCallback, ANodeFolderTheDoorCannotWriteMeansNoDial) {
    if (geteuid() == 0) {
        // Root writes anywhere: the folder is made read-only in a mount
        // namespace of the door's own.
        runUnder = {"/usr/bin/unshare",
                    "--mount",
                    "--propagation",
                    "private",
                    "/bin/sh",
                    "-c",
                    "mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" && "
                    "exec \"$@\"",
                    node};
    } else {
        ASSERT_EQ(chmod(node.c_str(), 0500), 0);
    }
    startDoor();
    upToTheDialer();
    ASSERT_TRUE(session.expect("Error 126 while shelling dialing program", kStep));
    EXPECT_EQ(exitStatus(), 10);
    chmod(node.c_str(), 0700);
    EXPECT_EQ(readFile(dropFile), original);
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("cannot write user 7 before "), std::string::npos) << log;
    EXPECT_NE(log.find("zunkx runs: DOOR.SYS: cannot be written ("), std::string::npos) << log;
    EXPECT_NE(log.find("; it is not run, error level 126"), std::string::npos) << log;
    EXPECT_NE(board.read("programs.log")
                  .find(" not run: the caller's record could not be "
                        "written first ("),
              std::string::npos);
    // The dial-out modem never saw a command.
    EXPECT_EQ(readFile(work + "/dialout.events").find("ATD"), std::string::npos);
}

// The package freed the node while the door dialled, and the next caller's
// DOOR.SYS stands there: the door's write-back leaves it alone.
TEST_F(DoorCallback, ANodeThatMovedOnKeepsTheNextCallersDropFile) {
    startDoor();
    int code = upToTheDialer();
    ASSERT_TRUE(callerTerminal.waitFor("Please type the code we showed you", kDial));
    std::vector<std::string> next = sampleDoorSysLines();
    next[9] = "NEXT CALLER";
    const std::string nextCallers = joinDoorSys(next);
    ASSERT_TRUE(writeFile(dropFile + ".new", nextCallers));
    ASSERT_EQ(rename((dropFile + ".new").c_str(), dropFile.c_str()), 0);
    // The right code: the grant would go into the next caller's file.
    ASSERT_TRUE(callerTerminal.type({std::to_string(code), "Enter"}));
    answerOnModem("Press any key", {"x"});
    // The grant was promised and not stored: the caller is told, and the
    // status is a failed final write's.
    answerOnModem("your new access could not be saved", {});
    EXPECT_EQ(exitStatus(), 3);
    EXPECT_NE(board.read("messages.txt").find("It should hold level 50 and flags ACV;"),
              std::string::npos)
        << board.read("messages.txt");
    EXPECT_EQ(readFile(dropFile), nextCallers);
    // The next caller's node is not touched: no hangup.now ends their session.
    EXPECT_FALSE(hangupNow());
    EXPECT_NE(board.read("bbs.log").find("cannot write user 7 back: DOOR.SYS: is no longer the "
                                         "file this session read and wrote, so nothing was "
                                         "written there (another file stands at its path)"),
              std::string::npos)
        << board.read("bbs.log");
}

// ---- Mystic ------------------------------------------------------------
//
// Mystic runs a door through /bin/sh -c, from its own folder, on a pty it
// has put back into cooked mode with echo, and reads nothing back.  The
// shell below does the same and keeps the modes it handed over, as
// `stty -g` prints them, in `foundModes`.
class UnderMystic : public DoorCallback {
  protected:
    void SetUp() override {
        DoorCallback::SetUp();
        foundModes = work + "/found-modes";
        runUnder = {"/bin/sh", "-c",
                    "stty sane icanon echo icrnl onlcr isig && stty -g > \"$0\" && cd / && "
                    "exec \"$@\"",
                    foundModes};
    }
    // The pty's modes now, in the form `stty -g` prints them.
    std::string modesNow() {
        termios modes{};
        if (!session.terminalModes(modes)) {
            return "(the pty is gone)";
        }
        char text[64];
        std::snprintf(
            text, sizeof text, "%lx:%lx:%lx:%lx", static_cast<unsigned long>(modes.c_iflag),
            static_cast<unsigned long>(modes.c_oflag), static_cast<unsigned long>(modes.c_cflag),
            static_cast<unsigned long>(modes.c_lflag));
        std::string form = text;
        for (cc_t c : modes.c_cc) {
            std::snprintf(text, sizeof text, ":%lx", static_cast<unsigned long>(c));
            form += text;
        }
        return form + "\n";
    }
    // Single keys, no echo, no translation the door did not ask for, and no
    // key that signals.
    void expectKeyModes() {
        termios modes{};
        ASSERT_TRUE(session.terminalModes(modes));
        EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(modes.c_iflag & (ICRNL | INLCR | IGNCR | IXON | BRKINT), 0u);
        EXPECT_EQ(modes.c_oflag & OPOST, 0u);
    }
    // Mystic's own drop file with a password of the kind Mystic writes there
    // (upper-cased, in plain text).
    void useMysticsDropFile() {
        std::vector<std::string> lines;
        std::istringstream in(bbshost::door::testing::sampleBytes("mystic-1.10.DOOR.SYS"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), 52u);
        lines[13] = kMysticPassword;
        original.clear();
        for (const std::string& line : lines) {
            original += line + "\n";
        }
        ASSERT_TRUE(writeFile(dropFile, original));
        callerNumber = "555-123-4567";  // line 12, the home phone
        addHostSetting("READBACK=no");
    }
    // Not one copy of the password anywhere the door writes or shows.
    void expectNoPasswordCopied(const std::vector<std::string>& screens) {
        for (const char* file : {"bbs.log", "users.ini", "messages.txt", "programs.log"}) {
            EXPECT_EQ(board.read(file).find(kMysticPassword), std::string::npos) << file;
        }
        for (const std::string& screen : screens) {
            EXPECT_EQ(screen.find(kMysticPassword), std::string::npos) << screen;
        }
    }

    static constexpr const char* kMysticPassword = "HUNTER2PW";
    std::string foundModes;
};

TEST_F(UnderMystic, TheCallerIsVerifiedAndTheirNextCallShowsNothingAtAll) {
    useMysticsDropFile();
    startDoor();
    int code = upToTheDialer();
    expectKeyModes();
    answerOnModem("Please type the code we showed you", {std::to_string(code), "Enter"});
    answerOnModem("your number is verified", {});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(modesNow(), readFile(foundModes)) << "the pty as Mystic handed it over";
    // Mystic reads nothing back: the drop file as it was, the grant kept.
    EXPECT_EQ(readFile(dropFile), original);
    EXPECT_EQ(board.read("users.ini"),
              "[user 1]\nname=Test Caller\nlevel=50\nflags=V\nvoice=555-123-4567\n"
              "data=555-123-4567\n");

    // The next call: the module lets a verified caller through unseen, so
    // not one byte reaches their screen (no status line drawn and erased).
    PtyProgram next;
    startAgain(next);
    const Ended ended = next.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(next.transcript(), "");
    EXPECT_NE(board.read("bbs.log").find("nothing was shown to the caller"), std::string::npos);
    expectNoPasswordCopied({session.transcript(), next.transcript(), callerTerminal.screen()});
}

// Every way the door can end puts the pty back as Mystic handed it over.
enum class WayOut { kDeclined, kRefused, kSigterm, kSigquit, kCrash };

struct MysticEnding {
    const char* name;
    WayOut way;
    int exitCode;  // -1: ended by `signal`
    int signal;
};

class MysticEndings : public UnderMystic, public ::testing::WithParamInterface<MysticEnding> {};

TEST_P(MysticEndings, GiveThePtyBackAsItWasFound) {
    const MysticEnding& c = GetParam();
    useMysticsDropFile();
    if (c.way == WayOut::kRefused) {
        ASSERT_TRUE(writeFile(dropFile, "COM1:\n"));
    }
    startDoor({}, false);
    if (c.way != WayOut::kRefused) {
        ASSERT_TRUE(session.expect("call you back now? [Y/N]", kStep)) << session.transcript();
        expectKeyModes();
    }
    switch (c.way) {
        case WayOut::kDeclined:
            ASSERT_TRUE(session.send("n"));
            answer("leave a note for the sysop? [Y/N]", "n");
            answer("Press any key to hang up", "x");
            break;
        case WayOut::kSigterm:
            ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
            break;
        case WayOut::kSigquit:
            ASSERT_EQ(kill(session.pid(), SIGQUIT), 0);
            break;
        case WayOut::kCrash:
            ASSERT_EQ(kill(session.pid(), SIGSEGV), 0);
            break;
        case WayOut::kRefused:
            break;
    }
    const Ended ended = session.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, c.exitCode) << session.transcript();
    EXPECT_EQ(ended.signal, c.signal);
    EXPECT_EQ(modesNow(), readFile(foundModes));
    expectNoPasswordCopied({session.transcript()});
}

INSTANTIATE_TEST_SUITE_P(Table, MysticEndings,
                         ::testing::Values(
                             // the caller declines: the module hangs up
                             MysticEnding{"Declined", WayOut::kDeclined, 10, 0},
                             // a drop file cut short: refused before the caller sees anything
                             MysticEnding{"Refused", WayOut::kRefused, 2, 0},
                             // the package ends the door
                             MysticEnding{"Sigterm", WayOut::kSigterm, 10, 0},
                             // SIGQUIT from outside dumps core, after the pty is put back
                             MysticEnding{"Sigquit", WayOut::kSigquit, -1, SIGQUIT},
                             // a crash
                             MysticEnding{"Crash", WayOut::kCrash, -1, SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys the caller typed at Mystic's menu, in cooked mode and so held in
// the pty's line buffer, become readable the moment the door takes single
// keys: they were never answers to the door's questions.
TEST_F(UnderMystic, KeysTypedBeforeTheDoorStartedAnswerNothing) {
    // The shell reads one line first, as a package reads its menu choice.
    runUnder[2] = "read -r choice && " + runUnder[2];
    useMysticsDropFile();
    startDoor({}, false);
    ASSERT_TRUE(session.send("D\nyy"));
    ASSERT_TRUE(session.expect("call you back now? [Y/N]", kStep)) << session.transcript();
    ASSERT_TRUE(session.send("n"));
    // The typed-ahead "y" would have gone on to the choice of number.
    answer("leave a note for the sysop? [Y/N]", "n");
    answer("Press any key to hang up", "x");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(modesNow(), readFile(foundModes));
}

// The pty as the package left it, with ISIG on: the telnet caller's Ctrl-C,
// Ctrl-\ and Ctrl-Z are keys at every stage, not signals to the door or
// the dialer it runs.
TEST_F(UnderMystic, TheCallersControlKeysAreKeysAtEveryStage) {
    constexpr const char* kSignalKeys = "\x03\x1c\x1a";
    startDoor();
    answer("call you back now? [Y/N]", kSignalKeys);
    ASSERT_TRUE(session.send("y"));
    answer("Press 1 or 2:", "1");
    std::optional<int> code = session.expectCode(kStep);
    ASSERT_TRUE(code);
    answer("wait for our call.", "x");
    // The dialer runs now.
    ASSERT_TRUE(session.send(kSignalKeys));
    answerOnModem("Please type the code we showed you", {});
    // After the connect the telnet side changes nothing.
    ASSERT_TRUE(session.send(kSignalKeys));
    ASSERT_TRUE(callerTerminal.type({std::to_string(*code), "Enter"}));
    answerOnModem("your number is verified", {});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(doorSys().flags, "ACV");
    EXPECT_EQ(session.transcript().find("Error 130"), std::string::npos) << session.transcript();
    const std::string log = board.read("bbs.log");
    EXPECT_EQ(log.find("signal"), std::string::npos) << log;
    EXPECT_NE(log.find("session ended: the module hung up"), std::string::npos) << log;
    EXPECT_NE(board.read("programs.log").find(" exit code 0\n"), std::string::npos)
        << board.read("programs.log");
    EXPECT_EQ(modesNow(), readFile(foundModes));
}

// Two nodes, one dial-out modem.  A second door session started while the
// first caller sits at the code prompt of their call-back.  Its settings
// name the same modem by another link outside /dev, the case no lock
// caught before.  `wait` is its DIALOUTWAIT.
class TwoNodes : public DoorCallback {
  protected:
    void startBoth(const std::string& wait) {
        addHostSetting("DIALOUTWAIT=" + wait);
        startDoor();
        firstCode = upToTheDialer();
        answerOnModem("Please type the code we showed you", {});
        // The second node reads the board now: the same modem, by a link to
        // the link.
        const std::string again = work + "/dialout-again";
        ASSERT_EQ(symlink((work + "/dialout").c_str(), again.c_str()), 0);
        std::string settings = board.read("settings.ini");
        const std::string was = "DIALOUTDEVICE=" + work + "/dialout\n";
        ASSERT_NE(settings.find(was), std::string::npos);
        settings.replace(settings.find(was), was.size(), "DIALOUTDEVICE=" + again + "\n");
        ASSERT_TRUE(writeFile(board.file("settings.ini"), settings));
        ASSERT_TRUE(board.dir().makeFolder("node4"));
        secondDrop = work + "/node4/DOOR.SYS";
        ASSERT_TRUE(writeFile(secondDrop, original));
        ASSERT_TRUE(second.start(
            {programPath("bbs-host"), "--door", secondDrop, "--board", board.path(), "zunk"},
            {"SBBSNODE=" + work + "/node4", "ZUNKX_LOCK_DIR=" + locks, kFastDialer}))
            << second.error();
        secondCode = test_support::playUpToTheDialer(second, kStep).value_or(-1);
        // Code page 437, the door's default, has no ellipsis.
        ASSERT_TRUE(second.expect("All call-back lines are busy; waiting for one...", kStep))
            << second.transcript();
    }
    // The first caller types their code on the modem and is verified: no
    // ATZ, no DTR drop of the second node's reached their call.
    void firstIsVerified() {
        ASSERT_TRUE(callerTerminal.type({std::to_string(firstCode), "Enter"}));
        answerOnModem("your number is verified", {});
        answerOnModem("Press any key", {"x"});
        EXPECT_EQ(exitStatus(), 10);
        EXPECT_EQ(doorSys().flags, "ACV");
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "---- second telnet side ----\n" << second.transcript() << "\n";
        }
        DoorCallback::TearDown();
    }

    int firstCode = -1;
    int secondCode = -1;
    std::string secondDrop;
    PtyProgram second;
};

// None frees in time: the second caller is told, nothing is dialled, and
// their DOOR.SYS keeps no attempt flag for the call that never went out.
TEST_F(TwoNodes, TheSecondNeverTouchesTheFirstsCallAndDialsNothingWhenNoneFrees) {
    startBoth("2");
    ASSERT_TRUE(second.expect("No call-back line is free now; please try again later.", kStep))
        << second.transcript();
    ASSERT_TRUE(second.expect("Error 126 while shelling dialing program", kStep))
        << second.transcript();
    ASSERT_TRUE(second.expect(
        "Ringcheck: all our call-back lines were busy, so we could not call you.", kStep))
        << second.transcript();
    const Ended secondEnded = second.wait(kDial);
    EXPECT_TRUE(secondEnded.finished);
    EXPECT_EQ(secondEnded.exitCode, 10);
    EXPECT_EQ(readFile(secondDrop), original) << "no attempt flag for a dial that did not happen";
    const std::string programs = board.read("programs.log");
    EXPECT_NE(programs.find(" not run: no dial-out line came free in 2 s"), std::string::npos)
        << programs;
    // Only the first node's dialer ever ran.
    std::size_t banners = 0;
    for (std::size_t at = programs.find("Ringcheck 1.00"); at != std::string::npos;
         at = programs.find("Ringcheck 1.00", at + 1)) {
        ++banners;
    }
    EXPECT_EQ(banners, 1u) << programs;
    firstIsVerified();
}

// The first caller done, the waiting node takes the modem and calls its
// own caller back (the same caller here, on the same modem).
TEST_F(TwoNodes, TheSecondTakesTheModemOnceTheFirstIsDone) {
    startBoth("60");
    firstIsVerified();
    answerOnModem("Please type the code we showed you", {std::to_string(secondCode), "Enter"}, 2);
    answerOnModem("your number is verified", {}, 2);
    answerOnModem("Press any key", {"x"}, 2);
    const Ended secondEnded = second.wait(kDial);
    EXPECT_TRUE(secondEnded.finished);
    EXPECT_EQ(secondEnded.exitCode, 10);
    EXPECT_EQ(readBack(readFile(secondDrop)).flags, "ACV");
    EXPECT_NE(board.read("bbs.log").find("node 3: bbs-host: dial-out line " + work +
                                         "/dialout-again came free after "),
              std::string::npos)
        << board.read("bbs.log");
}

// DIALOUTDEVICE names two modems and another session holds the first: the
// door takes the second at once and hands exactly that one to the dialer.
TEST_F(DoorCallback, ADeviceListPassesOverTheHeldModem) {
    test_support::PtyPair otherModem;
    ASSERT_TRUE(otherModem.open()) << otherModem.error();
    const std::string held = work + "/held-modem";
    ASSERT_EQ(symlink(otherModem.device().c_str(), held.c_str()), 0);
    bbshost::SerialLineSettings lockSettings;
    lockSettings.lockDir = locks;
    lockSettings.self = getpid();
    bbshost::PosixLineLocks otherSession(lockSettings);
    bbshost::ClaimAttempt claim = otherSession.claim(held);
    ASSERT_TRUE(claim) << claim.fault().message;
    addHostSetting("DIALOUTDEVICE=" + held + "," + work + "/dialout");
    startDoor();
    int code = upToTheDialer();
    answerOnModem("Please type the code we showed you", {std::to_string(code), "Enter"});
    answerOnModem("your number is verified", {});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(doorSys().flags, "ACV");
    EXPECT_EQ(session.transcript().find("busy"), std::string::npos) << "no wait: one was free";
    EXPECT_NE(board.read("programs.log").find("is " + work + "/dialout (set by FOSSIL_PORT0)"),
              std::string::npos)
        << board.read("programs.log");
    EXPECT_EQ(readFor(otherModem.master(), 0.2), "") << "nothing reached the held modem";
}

// A grant program that never ends is stopped at GRANTSECONDS; its output
// without a last line end does not run into the host's next line.
TEST_F(DoorCallback, AGrantProgramThatNeverEndsIsStoppedAndTheDoorEnds) {
    const std::string grant = work + "/grant-forever";
    ASSERT_TRUE(writeFile(grant, "#!/bin/sh\nprintf Done!\nexec /bin/sleep 3600\n"));
    ASSERT_EQ(chmod(grant.c_str(), 0755), 0);
    addHostSetting("GRANT=" + grant + " %U");
    addHostSetting("GRANTSECONDS=1");
    startDoor();
    int code = upToTheDialer();
    answerOnModem("Please type the code we showed you", {std::to_string(code), "Enter"});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_TRUE(hangupNow());
    EXPECT_EQ(doorSys().flags, "ACV");
    EXPECT_NE(board.read("bbs.log").find("grant program " + grant +
                                         " 7 ran past its 1 s (GRANTSECONDS): it was stopped "
                                         "with SIGTERM"),
              std::string::npos)
        << board.read("bbs.log");
    EXPECT_NE(board.read("programs.log").find("Done!\n"), std::string::npos)
        << board.read("programs.log");
}

// hangup.now left by an earlier session would hang this caller up at a
// quiet end: the door removes it at its start.
TEST_F(DoorCallback, AStaleHangupNowIsRemovedAtTheStart) {
    ASSERT_TRUE(writeFile(node + "/hangup.now", ""));
    startDoor({}, false);
    upToTheDialer();
    answer("Local operation not possible. Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_FALSE(hangupNow());
    EXPECT_NE(board.read("bbs.log").find("removed " + node +
                                         "/hangup.now, left by an earlier "
                                         "session"),
              std::string::npos)
        << board.read("bbs.log");
}

// A board the door cannot serve: the caller sees one short line on
// standard error (their screen, and the package's log), with no path and no
// line of any file; the sysop reads the whole message in bbs.log.
struct UnservableBoard {
    const char* name;
    const char* settingsLine;  // added to [zunk] of settings.ini, or nullptr
    bool boardMissing;         // --board names a folder that is not there
    const char* module;
    const char* err;     // the whole of standard error
    const char* logged;  // in bbs.log, or nullptr for no bbs.log
    // --board names a folder that is there but holds no board (the node
    // folder, DOOR.SYS beside nothing of a board)
    bool notABoard = false;
};

class UnservableBoards : public DoorCallback,
                         public ::testing::WithParamInterface<UnservableBoard> {};

TEST_P(UnservableBoards, ShowTheCallerOneShortLine) {
    if (GetParam().settingsLine != nullptr) {
        ASSERT_TRUE(writeFile(board.file("settings.ini"),
                              board.read("settings.ini") + GetParam().settingsLine + "\n"));
    }
    std::string folder = GetParam().boardMissing ? work + "/no-such-board" : board.path();
    if (GetParam().notABoard) {
        folder = work + "/node-folder";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(writeFile(folder + "/DOOR.SYS", original));
    }
    const std::string out = work + "/out";
    const std::string err = work + "/err";
    Ended ended = runProgram(
        {programPath("bbs-host"), "--door", dropFile, "--board", folder, GetParam().module}, {},
        out, err, kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_EQ(readFile(err), GetParam().err);
    EXPECT_EQ(readFile(out), "");
    EXPECT_EQ(readFile(dropFile), original);
    if (GetParam().notABoard) {
        EXPECT_FALSE(exists(folder + "/bbs.log")) << "no bbs.log where there is no board";
    }
    const std::string log = readFile(board.file("bbs.log"));
    if (GetParam().logged == nullptr) {
        EXPECT_FALSE(exists(board.file("bbs.log"))) << log;
    } else {
        EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
        EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnservableBoards,
    ::testing::Values(
        // a settings line without its "=", holding what the sysop would not show
        UnservableBoard{"SettingsFault", "modem pin SECRET", false, "zunk",
                        "The call-back is not available now. Please tell the sysop.\n",
                        "/settings.ini:"},
        // no board folder: nowhere to log, so a short line without the path
        UnservableBoard{"NoBoardFolder", nullptr, true, "zunk",
                        "bbs-host: the board folder cannot be opened: No such file or directory\n",
                        nullptr},
        // a folder that holds no board (the door started from the node
        // folder): no bbs.log made there, a short line naming what is missing
        UnservableBoard{"FolderHoldsNoBoard", nullptr, false, "zunk",
                        "bbs-host: the board folder holds no board (no settings.ini, users.ini or "
                        "ZUNK.DAT)\n",
                        nullptr, true},
        // a module that is not there: its search path in bbs.log only
        UnservableBoard{"NoModule", nullptr, false, "nomodule",
                        "The call-back is not available now. Please tell the sysop.\n",
                        "bbs-host: module nomodule.so not found"},
        // a letter O for the zero of a locked rate
        UnservableBoard{
            "RateWithALetter", "[bbs-host]\nDIALOUTSPEED=2400\nDIALOUTDEVICE=/dev/ttyS0@11520O",
            false, "zunk", "The call-back is not available now. Please tell the sysop.\n",
            "DIALOUTDEVICE names \"/dev/ttyS0@11520O\": \"11520O\" after \"@\" is no rate"},
        // an "@" with nothing after it
        UnservableBoard{"RateMissing", "[bbs-host]\nDIALOUTSPEED=2400\nDIALOUTDEVICE=/dev/ttyS0@",
                        false, "zunk",
                        "The call-back is not available now. Please tell the sysop.\n",
                        "DIALOUTDEVICE names \"/dev/ttyS0@\": \"@\" has no rate after it"},
        // a sign
        UnservableBoard{"RateNegative",
                        "[bbs-host]\nDIALOUTSPEED=2400\nDIALOUTDEVICE=/dev/ttyS0@-1", false, "zunk",
                        "The call-back is not available now. Please tell the sysop.\n",
                        "DIALOUTDEVICE names \"/dev/ttyS0@-1\": \"-1\" after \"@\" is no rate"},
        // more digits than a rate has
        UnservableBoard{
            "RateTooLong", "[bbs-host]\nDIALOUTSPEED=2400\nDIALOUTDEVICE=/dev/ttyS0@99999999999",
            false, "zunk", "The call-back is not available now. Please tell the sysop.\n",
            "\"99999999999\" after \"@\" is no rate"}),
    [](const auto& info) { return std::string(info.param.name); });

// A dial-out device the door cannot use as the dialer would: nothing is
// dialled (the dialer never starts), DOOR.SYS keeps no attempt mark, the
// caller reads the one short line (or, for a line another program holds,
// that none is free), and bbs.log says why.
class UnusableDialOutLines : public DoorCallback,
                             public ::testing::WithParamInterface<RefusedLine> {};

TEST_P(UnusableDialOutLines, DialNothingAndKeepNoAttemptMark) {
    const std::string device = prepareRefusedLine(GetParam(), work, locks);
    addHostSetting("DIALOUTDEVICE=" + device);
    addHostSetting("DIALOUTWAIT=0");
    startDoor();
    upToTheDialer();
    const bool held = GetParam().lock != nullptr;
    ASSERT_TRUE(session.expect(held ? "No call-back line is free now; please try again later."
                                    : "The call-back is not available now. Please tell the sysop.",
                               kStep))
        << session.transcript();
    EXPECT_EQ(exitStatus(), 10);
    // The outcome the telnet side is told at the end says the same.
    EXPECT_NE(session.transcript().find(
                  held ? "Ringcheck: all our call-back lines were busy, so we could not call you."
                       : "Ringcheck: the call-back could not be made: not verified. Sorry!"),
              std::string::npos)
        << session.transcript();
    EXPECT_EQ(readFile(dropFile), original) << "no attempt mark for a dial that did not happen";
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find(device + GetParam().message), std::string::npos) << log;
    EXPECT_NE(log.find("the caller's flags are back as before"), std::string::npos) << log;
    EXPECT_EQ(board.read("programs.log").find("Ringcheck 1.00"), std::string::npos)
        << "the dialer ran: " << board.read("programs.log");
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableDialOutLines, ::testing::ValuesIn(refusedLines()),
                         [](const auto& info) { return std::string(info.param.name); });

// With bbs.log unwritable (here a folder; a full disk alike) the log lines
// are lost, and not one reaches the caller's screen instead; the session
// itself goes on and ends as it would have.
TEST_F(DoorCallback, AnUnwritableLogShowsTheCallerNothing) {
    ASSERT_TRUE(board.dir().makeFolder("bbs.log"));
    const std::string keys = work + "/keys";
    ASSERT_TRUE(writeFile(keys, "nnx"));
    const std::string out = work + "/out";
    const std::string err = work + "/err";
    Ended ended =
        runProgram({programPath("bbs-host"), "--door", dropFile, "--board", board.path(), "zunk"},
                   {}, out, err, kStep, keys);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_EQ(readFile(err), "");
    EXPECT_NE(readFile(out).find("call you back now?"), std::string::npos) << readFile(out);
    EXPECT_EQ(readFile(out).find("bbs-host"), std::string::npos) << readFile(out);
    EXPECT_EQ(readFile(dropFile), original);
    EXPECT_TRUE(hangupNow());
}

// A drop file the door cannot use: one bbs.log line naming the file and the
// line, one short line for the caller, exit status 2, and the file exactly
// as it was.
struct UnusableDropFile {
    const char* what;
    std::string bytes;
    const char* message;  // after "PATH:"
};

void PrintTo(const UnusableDropFile& c, std::ostream* out) {
    *out << c.what;
}

std::vector<std::string> withLine(int number, const std::string& text) {
    std::vector<std::string> lines = sampleDoorSysLines();
    lines[static_cast<size_t>(number - 1)] = text;
    return lines;
}

class UnusableDropFiles : public DoorCallback,
                          public ::testing::WithParamInterface<UnusableDropFile> {};

TEST_P(UnusableDropFiles, AreRefusedAndLeftUntouched) {
    ASSERT_TRUE(writeFile(dropFile, GetParam().bytes));
    struct stat before {};
    ASSERT_EQ(stat(dropFile.c_str(), &before), 0);
    const std::string out = work + "/out";
    const std::string err = work + "/err";
    Ended ended =
        runProgram({programPath("bbs-host"), "--door", dropFile, "--board", board.path(), "zunk"},
                   {}, out, err, kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 2);
    // Standard error is the caller's screen: one short line there, the
    // whole message, with the drop file's path, in bbs.log alone.
    EXPECT_EQ(readFile(err), "The call-back is not available now. Please tell the sysop.\n");
    const std::string log = readFile(board.file("bbs.log"));
    const std::string logged = " bbs-host: " + dropFile + ":" + GetParam().message + "\n";
    ASSERT_GE(log.size(), logged.size()) << log;
    EXPECT_EQ(log.substr(log.size() - logged.size()), logged) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_EQ(readFile(out), "");
    EXPECT_EQ(readFile(dropFile), GetParam().bytes);
    struct stat after {};
    ASSERT_EQ(stat(dropFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(hangupNow());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnusableDropFiles,
    ::testing::Values(
        // the level the BBS wrote is no number; the line's bytes are never shown
        UnusableDropFile{"level", joinDoorSys(withLine(15, "hunter2pw")),
                         "15: the security level is not a whole number from 0 to 65535"},
        // cut before the user number
        UnusableDropFile{"cut", joinDoorSys(sampleDoorSysLines(20)),
                         "21: the file ends before this line (it has 20 lines; the door reads up "
                         "to line 26, the user number)"},
        // a NUL byte: the password line is named, never shown
        UnusableDropFile{"nul", joinDoorSys(withLine(14, std::string("pw\0", 3))),
                         "14: this line holds a NUL byte, so it is no text file"},
        // a control character in the name
        UnusableDropFile{"name", joinDoorSys(withLine(10, "Jo\x07")),
                         "10: the caller's name holds a control character"}));

// DOOR32.SYS as Synchronet writes it for a door on standard I/O (0 and -1
// on lines 1 and 2): Jo Caller, user 7 on node 3, level 100.  It holds no
// telephone number: the door's own record in users.ini keeps it.
const std::string kDoor32 = "0\n-1\n38400\nSynchronet 3.22a\n7\nJo Caller\njo\n100\n60\n1\n3\n";
const std::string kKeptNumber = "[user 7]\nname=Jo Caller\nvoice=555-0101\n";

// Synchronet's read-back for a DOOR32.SYS door: MODUSER.DAT beside it holds
// the attempt flag while the dialer runs, the grant at the end, and the
// drop file is never written.
TEST_F(DoorCallback, Door32WithModUserWritesTheSessionsChangeBesideIt) {
    ASSERT_EQ(unlink(dropFile.c_str()), 0);
    const std::string door32 = node + "/DOOR32.SYS";
    const std::string modUser = node + "/MODUSER.DAT";
    ASSERT_TRUE(writeFile(door32, kDoor32));
    ASSERT_TRUE(writeFile(board.file("users.ini"), kKeptNumber));
    addHostSetting("READBACK=moduser");
    dropFile = node + "/";  // Synchronet's %n
    startDoor();
    int code = upToTheDialer();
    answerOnModem("Please type the code we showed you", {});
    // Written before the dialer ran.
    EXPECT_EQ(readFile(modUser), "0\n\n\nW\n\n\n\n");
    ASSERT_TRUE(callerTerminal.type({std::to_string(code), "Enter"}));
    answerOnModem("your number is verified", {});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    // Level 50 (from 100), V granted, the attempt flag set and cleared.
    EXPECT_EQ(readFile(modUser), "0\n50\n\nV\n\n\n\n");
    EXPECT_EQ(readFile(door32), kDoor32);
    EXPECT_NE(board.read("users.ini").find("flags=V"), std::string::npos)
        << board.read("users.ini");
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("node 3: bbs-host: the caller's line: standard input and output"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Ringcheck successful for user Jo Caller at number 555-0101"),
              std::string::npos)
        << log;
}

// The package's drop file a link to a file in another folder: MODUSER.DAT
// goes beside the link, in the folder the package named and reads it back
// from, never beside the link's target.
TEST_F(DoorCallback, ALinkedDropFileHasModUserDatBesideTheLink) {
    ASSERT_EQ(unlink(dropFile.c_str()), 0);
    ASSERT_TRUE(board.dir().makeFolder("shared"));
    const std::string shared = work + "/shared";
    ASSERT_TRUE(writeFile(shared + "/DOOR32.SYS", kDoor32));
    dropFile = node + "/DOOR32.SYS";
    ASSERT_EQ(symlink("../shared/DOOR32.SYS", dropFile.c_str()), 0);
    ASSERT_TRUE(writeFile(board.file("users.ini"), kKeptNumber));
    addHostSetting("READBACK=moduser");
    startDoor();
    int code = upToTheDialer();
    answerOnModem("Please type the code we showed you", {});
    EXPECT_EQ(readFile(node + "/MODUSER.DAT"), "0\n\n\nW\n\n\n\n");
    ASSERT_TRUE(callerTerminal.type({std::to_string(code), "Enter"}));
    answerOnModem("your number is verified", {});
    answerOnModem("Press any key", {"x"});
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(readFile(node + "/MODUSER.DAT"), "0\n50\n\nV\n\n\n\n");
    EXPECT_FALSE(exists(shared + "/MODUSER.DAT")) << "beside the link's target";
    EXPECT_EQ(readFile(shared + "/DOOR32.SYS"), kDoor32);
    struct stat link {};
    ASSERT_EQ(lstat(dropFile.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link is left as the package made it";
}

// Synchronet's DOOR32 door without standard I/O: standard input is
// /dev/null, and the caller is the socket that line 2 names.  No dial-out
// line: the module's local outcome ends the dialogue, all of it over the
// socket.
TEST_F(DoorCallback, Door32SocketIsTheCallersLineWithoutStandardIo) {
    ASSERT_EQ(unlink(dropFile.c_str()), 0);
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // Only the door's end goes to the door.
    ASSERT_EQ(fcntl(sockets[0], F_SETFD, FD_CLOEXEC), 0);
    const std::string door32 = node + "/door32.sys";
    ASSERT_TRUE(
        writeFile(door32, "2\n" + std::to_string(sockets[1]) +
                              "\n38400\nSynchronet 3.22a\n7\nJo Caller\njo\n20\n60\n1\n3\n"));
    ASSERT_TRUE(writeFile(board.file("users.ini"), kKeptNumber));
    ASSERT_TRUE(writeFile(board.file("settings.ini"),
                          board.read("settings.ini") + "\n[bbs-host]\nREADBACK=no\n"));
    Stdio stdio;
    stdio.outFile = work + "/out";
    stdio.errFile = work + "/err";
    pid_t pid = startProgram(
        {programPath("bbs-host"), "--door", door32, "--board", board.path(), "zunk"}, {}, stdio);
    close(sockets[1]);
    ASSERT_GT(pid, 0);
    // The caller answers as the screen asks: no call-back, no note, a key.
    std::string seen;
    auto waitFor = [&](const std::string& text) {
        for (int i = 0; i < 600 && seen.find(text) == std::string::npos; ++i) {
            pollfd wait{sockets[0], POLLIN, 0};
            if (poll(&wait, 1, 50) > 0) {
                char buffer[512];
                ssize_t got = read(sockets[0], buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                seen.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return seen.find(text) != std::string::npos;
    };
    EXPECT_TRUE(waitFor("call you back now?")) << seen;
    EXPECT_EQ(write(sockets[0], "nnx", 3), 3);
    const Ended ended = waitProgram(pid, kStep);
    close(sockets[0]);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    // Nothing on standard output: it is no caller's.
    EXPECT_EQ(readFile(work + "/out"), "");
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("the caller's line: the telnet socket " + std::to_string(sockets[1])),
              std::string::npos)
        << log;
}

// WWIV's DOOR32.SYS beside an older DOOR.SYS of the same caller: the newer
// is taken, its time left read as the seconds WWIV writes, and bbs.log
// says both.
TEST_F(DoorCallback, Door32ChoiceAndSecondsAreLogged) {
    struct stat before {};
    ASSERT_EQ(stat(dropFile.c_str(), &before), 0);
    const std::string door32 = node + "/door32.sys";
    ASSERT_TRUE(writeFile(door32, "2\n0\n38400\nWWIV 5.9.0\n7\nJo Caller\njo\n100\n3600\n1\n3\n"));
    // Newer for certain, whatever the clock's grain.
    timespec times[2] = {{before.st_mtim.tv_sec + 10, 0}, {before.st_mtim.tv_sec + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, door32.c_str(), times, 0), 0);
    ASSERT_TRUE(writeFile(board.file("users.ini"), kKeptNumber));
    ASSERT_TRUE(writeFile(board.file("settings.ini"),
                          board.read("settings.ini") + "\n[bbs-host]\nREADBACK=no\n"));
    const std::string keys = work + "/keys";
    ASSERT_TRUE(writeFile(keys, "nnx"));
    const std::string out = work + "/out";
    Ended ended =
        runProgram({programPath("bbs-host"), "--door", node + "/", "--board", board.path(), "zunk"},
                   {}, out, work + "/err", kStep, keys);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_NE(readFile(out).find("call you back now?"), std::string::npos) << readFile(out);
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("took " + door32 + ", newer than " + dropFile), std::string::npos) << log;
    EXPECT_NE(log.find("door32.sys:9: the time left \"3600\" is taken as seconds (60 minutes)"),
              std::string::npos)
        << log;
    // Neither drop file is written.
    EXPECT_EQ(readFile(dropFile), original);
}

// A DOOR32.SYS door that cannot be served: one bbs.log line, the caller the
// one short line, exit status 2, and every file as it was.
struct UnusableDoor32 {
    const char* what;
    std::string door32;          // node3/door32.sys
    std::string doorSys;         // node3/DOOR.SYS, written first (older); empty: none
    std::string hostSet;         // [bbs-host]
    std::string usersIni;        // empty: none
    const char* logged;          // in the one bbs.log line
    bool modUserFolder = false;  // a folder stands at node3/MODUSER.DAT
};

void PrintTo(const UnusableDoor32& c, std::ostream* out) {
    *out << c.what;
}

class UnusableDoor32Setups : public DoorCallback,
                             public ::testing::WithParamInterface<UnusableDoor32> {};

TEST_P(UnusableDoor32Setups, AreRefusedWithOneLine) {
    const UnusableDoor32& c = GetParam();
    ASSERT_EQ(unlink(dropFile.c_str()), 0);
    if (!c.doorSys.empty()) {
        ASSERT_TRUE(writeFile(dropFile, c.doorSys));
    }
    const std::string door32 = node + "/door32.sys";
    ASSERT_TRUE(writeFile(door32, c.door32));
    if (!c.usersIni.empty()) {
        ASSERT_TRUE(writeFile(board.file("users.ini"), c.usersIni));
    }
    if (c.modUserFolder) {
        ASSERT_TRUE(board.dir().makeFolder("node3/MODUSER.DAT"));
    }
    ASSERT_TRUE(writeFile(board.file("settings.ini"),
                          board.read("settings.ini") + "\n[bbs-host]\n" + c.hostSet));
    const std::string out = work + "/out";
    const std::string err = work + "/err";
    Ended ended =
        runProgram({programPath("bbs-host"), "--door", node + "/", "--board", board.path(), "zunk"},
                   {}, out, err, kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_EQ(readFile(err), "The call-back is not available now. Please tell the sysop.\n");
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_EQ(log.find(kSamplePassword), std::string::npos) << log;
    EXPECT_EQ(readFile(door32), c.door32);
    if (!c.doorSys.empty()) {
        EXPECT_EQ(readFile(dropFile), c.doorSys);
    }
    EXPECT_EQ(exists(node + "/MODUSER.DAT"), c.modUserFolder);
    EXPECT_EQ(board.read("users.ini"), c.usersIni);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnusableDoor32Setups,
    ::testing::Values(
        // an earlier caller's DOOR.SYS (user 7, Jo Caller) left in the folder
        UnusableDoor32{"another caller's DOOR.SYS",
                       "2\n0\n38400\nMystic 1.10 A38\n8\nMax Other\nmax\n20\n60\n1\n3\n",
                       joinDoorSys(sampleDoorSysLines()), "READBACK=no\n", "",
                       "holds drop files of two different callers"},
        // no number anywhere
        UnusableDoor32{"no number", kDoor32, "", "READBACK=no\n", "",
                       "holds no telephone number, and users.ini keeps none in [user 7]"},
        // DOOR32.SYS has no flags to write back
        UnusableDoor32{"read-back", kDoor32, "", "", kKeptNumber,
                       "READBACK=yes cannot be used with"},
        // a comm type no package writes
        UnusableDoor32{"comm type", "7\n0\n38400\nX\n7\nJo Caller\njo\n20\n60\n1\n3\n", "",
                       "READBACK=no\n", kKeptNumber,
                       "door32.sys:1: the comm type is not a whole number"},
        // an enormous time left
        UnusableDoor32{"time left", "2\n0\n38400\nX\n7\nJo Caller\njo\n20\n4294967296\n1\n3\n", "",
                       "READBACK=no\n", kKeptNumber,
                       "door32.sys:9: the minutes left is not a whole number from 0 to 32767"},
        // a handle that is no socket, with nobody on standard input
        UnusableDoor32{"handle", "2\n250\n38400\nX\n7\nJo Caller\njo\n20\n60\n1\n3\n", "",
                       "READBACK=no\n", kKeptNumber,
                       "door32.sys:2: the comm handle 250 is not open"},
        // the grant could not go back to the package
        UnusableDoor32{"moduser unwritable", kDoor32, "", "READBACK=moduser\n", kKeptNumber,
                       "MODUSER.DAT: cannot be written", true}));

}  // namespace

// The call-back on a real line, end to end, with the real programs: Debian's
// mgetty answers the BBS's modem of the exchange and starts
// `bbs-host --line -` from its login.config; the caller is picocom on the
// caller's modem, typed into through tmux as a person would: dial the BBS,
// log in, answer, note the code, get dropped, take the call-back, type the
// code. Then the record, bbs.log, the hang-up at the end, and the bytes each
// modem took as commands are checked.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/line/line_world.h"
#include "tests/support/demo_board.h"

namespace line_tests {
namespace {

using test_support::programPath;
using test_support::readFile;
using test_support::writeFile;

constexpr double kStep = 30;  // one screen text, the dialer's pauses included
constexpr double kEnd = 60;   // the session's end after the last key

struct LineCase {
    const char* name;
    bool autoAnswer;    // the caller set ATS0=1: the modem answers the call-back itself
    int wrongCodes;     // 0: the right code; 3: three wrong ones
    bool hangUpAtCode;  // the caller quits the terminal program at the code prompt
    bool shellBetween;  // login.config starts a shell that starts bbs-host
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class OnALine : public ::testing::TestWithParam<LineCase> {
  protected:
    void SetUp() override {
        if (std::string why = whyNotRunnable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        // mgetty's login program runs as root from the test's folder.
        ::chmod(demo.dir().path().c_str(), 0755);
        deviceName = uniqueName();
        bbsDevice = "/dev/" + deviceName;
        board = demo.path();
        // The caller answers the call-back by hand: time for that.
        demo.setSetting("DELAY", "15");
        ASSERT_TRUE(startExchange(exchange, demo.dir().path(), bbsDevice)) << exchange.error();
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "---- caller's screen ----\n"
                      << caller.screen() << "\n---- bbs.log ----\n"
                      << readFile(board + "/bbs.log") << "---- programs.log ----\n"
                      << readFile(board + "/programs.log") << "---- BBS modem ----\n"
                      << exchange.events("bbs") << "---- caller's modem ----\n"
                      << exchange.events("caller") << "---- mgetty ----\n"
                      << mgetty.log() << readFile(demo.dir().file("mgetty.err"));
        }
        caller.stop();
        ::unlink(bbsDevice.c_str());
    }

    // The login.config program: bbs-host on the line mgetty hands over, in
    // mgetty's place (exec), or under a shell that waits for it.
    std::string loginProgram(bool shellBetween) {
        const std::string host = programPath("bbs-host") + " --line - --board " + board +
                                 " --user 1 --port 1 --speed 2400 --minutes 10 zunk";
        const std::string path = demo.dir().file("bbs-login");
        if (shellBetween) {
            // The dialer's lock is then mgetty's own: the line by its /dev name.
            writeFile(path, "#!/bin/sh\nFOSSIL_PORT0=" + bbsDevice + " " + host +
                                "\nstatus=$?\nexit $status\n");
        } else {
            writeFile(path, "#!/bin/sh\nexec " + host + "\n");
        }
        ::chmod(path.c_str(), 0755);
        return path;
    }
    bool typeLine(const std::string& text) { return caller.type({text, "Enter"}); }
    // Waits for `text` on the caller's screen (`times` times in all).
    ::testing::AssertionResult see(const std::string& text, int times = 1) {
        if (caller.waitFor(text, kStep, times)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "never shown: " << text;
    }

    test_support::DemoBoard demo;
    std::string deviceName, bbsDevice, board;
    test_support::ModemSim exchange;
    Mgetty mgetty;
    CallerTerminal caller;
};

TEST_P(OnALine, TheCallBackReachesTheCallerOnTheLineTheyCalledIn) {
    const LineCase& c = GetParam();
    ASSERT_TRUE(mgetty.start(demo.dir().path(), deviceName, loginProgram(c.shellBetween)));
    ASSERT_TRUE(caller.start(exchange.link("caller")));
    std::string typed;  // what the caller typed to the modem in command mode
    if (c.autoAnswer) {
        ASSERT_TRUE(typeLine("ATS0=1"));
        ASSERT_TRUE(see("OK"));
        typed += "ATS0=1\r";
    }
    ASSERT_TRUE(mgetty.waitReady(kStep)) << "mgetty never waited for a call";

    // The call in: mgetty answers, shows its issue file and asks a name.
    ASSERT_TRUE(typeLine("ATDT555-0100"));
    typed += "ATDT555-0100\r";
    ASSERT_TRUE(see("CONNECT 2400"));
    ASSERT_TRUE(see("login:"));
    ASSERT_TRUE(typeLine("demo"));
    ASSERT_TRUE(see("RINGCHECK DEMO BBS"));
    ASSERT_TRUE(see("[Y/N]"));
    ASSERT_TRUE(caller.type({"y"}));
    ASSERT_TRUE(see("Press 1 or 2:"));
    ASSERT_TRUE(caller.type({"1"}));
    ASSERT_TRUE(see("wait for our call."));
    const int code = caller.lastCode();
    ASSERT_GE(code, 0) << "no code on the screen";
    ASSERT_TRUE(caller.type({"x"}));

    // Dropped, then called back on the same modem.
    ASSERT_TRUE(see("NO CARRIER"));
    ASSERT_TRUE(see("\nRING\n"));  // a line of its own: the banner says "RINGCHECK"
    if (!c.autoAnswer) {
        ASSERT_TRUE(typeLine("ATA"));
        typed += "ATA\r";
    }
    ASSERT_TRUE(see("CONNECT 2400", 2));
    ASSERT_TRUE(see("Please type the code"));

    bool verified = false;
    if (c.hangUpAtCode) {
        ASSERT_TRUE(caller.type({"C-a", "C-x"}));  // picocom: quit, dropping the line
    } else if (c.wrongCodes == 0) {
        ASSERT_TRUE(typeLine(std::to_string(code)));
        ASSERT_TRUE(see("your number is verified"));
        ASSERT_TRUE(caller.type({"x"}));
        ASSERT_TRUE(see("NO CARRIER", 2));
        verified = true;
    } else {
        // The message is drawn on one row and erased there after the key.
        const std::string wrong = "That code is not right.";
        for (int i = 1; i <= c.wrongCodes; ++i) {
            ASSERT_TRUE(typeLine(std::to_string((code + 1) % 32768)));
            ASSERT_TRUE(caller.waitForVisible(wrong, true, kStep)) << "wrong code " << i;
            ASSERT_TRUE(caller.type({"x"}));
            if (i < c.wrongCodes) {
                ASSERT_TRUE(caller.waitForVisible(wrong, false, kStep)) << "never erased";
            }
        }
        ASSERT_TRUE(see("leave a note for the sysop? [Y/N]"));
        ASSERT_TRUE(caller.type({"n"}));
        ASSERT_TRUE(see("Goodbye for now"));
        ASSERT_TRUE(see("NO CARRIER", 2));
    }

    // The session's process is mgetty's, so its end is bbs-host's (exec'd in
    // its place) or the shell's, which passes bbs-host's status on.
    test_support::Ended ended = mgetty.wait(kEnd);
    ASSERT_TRUE(ended.finished) << "the session did not end";
    EXPECT_EQ(ended.exitCode, 10);  // the caller was hung up, by the host or by themselves
    ASSERT_TRUE(waitUntil(
        [&] {
            return readFile(board + "/bbs.log").find("bbs-host: session ended") !=
                   std::string::npos;
        },
        kEnd))
        << "bbs-host never logged the end of the session";

    const std::string record = demo.callerRecord();
    const std::string log = readFile(board + "/bbs.log");
    const std::string programs = readFile(board + "/programs.log");
    EXPECT_NE(programs.find("exit code 0"), std::string::npos) << programs;
    if (verified) {
        // V granted, the attempt flag W cleared again.
        EXPECT_NE(record.find("flags=AV\n"), std::string::npos) << record;
        EXPECT_NE(log.find("Ringcheck successful for user Demo Caller at number 555-0101"),
                  std::string::npos)
            << log;
    } else {
        // The attempt flag set before the dial stays.
        EXPECT_NE(record.find("flags=AW\n"), std::string::npos) << record;
        EXPECT_EQ(log.find("Ringcheck successful"), std::string::npos) << log;
        if (c.wrongCodes > 0) {
            EXPECT_NE(
                log.find("bbs-host: the call-back connected; " + std::to_string(c.wrongCodes) +
                         " codes were typed, none of them right"),
                std::string::npos)
                << log;
        }
    }
    // mgetty handed over the caller ID its modem reported, and the host
    // noted that the call-back dials the number that called in.
    EXPECT_NE(log.find("bbs-host: caller ID: 5550101\n"), std::string::npos) << log;
    EXPECT_NE(log.find("bbs-host: the call-back dials 555-0101, the number that called in "
                       "(caller ID 5550101)"),
              std::string::npos)
        << log;
    // The host's own hang-up ends the session as such: the carrier it drops
    // is never taken for the caller going.
    if (c.hangUpAtCode) {
        EXPECT_NE(log.find("session ended: the caller is gone"), std::string::npos) << log;
    } else {
        EXPECT_NE(log.find("session ended: the module hung up"), std::string::npos) << log;
    }

    // The BBS's side of the call-back ends with DTR dropped by the host, or
    // with the caller's hang-up.
    const std::string bbs = exchange.events("bbs");
    const std::size_t callBack = bbs.rfind("connect 2400 with 5550101\n");
    ASSERT_NE(callBack, std::string::npos) << bbs;
    const std::string end = c.hangUpAtCode ? "no carrier\n" : "dtr low\non hook\n";
    EXPECT_NE(bbs.find(end, callBack), std::string::npos) << bbs;

    // Only commands reached the modems in command mode: the dialer's and
    // mgetty's on the BBS's, the caller's own typing on theirs.
    const std::string commands = exchange.commands("bbs");
    EXPECT_NE(commands.find("ATDT555-0101\r"), std::string::npos) << commands;
    std::size_t from = 0;
    while (from < commands.size()) {
        std::size_t to = commands.find('\r', from);
        std::string line = commands.substr(from, to == std::string::npos ? to : to - from);
        from = to == std::string::npos ? commands.size() : to + 1;
        while (!line.empty() && line.front() == '\n') {
            line.erase(0, 1);
        }
        EXPECT_TRUE(line.empty() || line.rfind("AT", 0) == 0)
            << "the BBS's modem took this as a command: " << line;
    }
    EXPECT_EQ(exchange.commands("caller"), typed);

    // No lock left: mgetty's lock names the ended session at most.
    const std::string lock = readFile("/var/lock/LCK.." + deviceName);
    if (!lock.empty()) {
        const long pid = std::atol(lock.c_str());
        EXPECT_TRUE(pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
            << "a live process holds the line's lock: " << lock;
    }
}

// The README's longest login.config line, as mgetty reads it: every word
// reaches bbs-host (mgetty cuts a line past nine arguments, only in its own
// log), and what the line has no room for comes from the board.
TEST_F(OnALine, TheReadmesLongestLoginConfigLineReachesTheHostWhole) {
    // The indented line after the README's marker.
    std::istringstream readme(readFile(PROJECT_SOURCE_DIR "/README.md"));
    std::string line;
    bool marked = false;
    for (std::string text; std::getline(readme, text);) {
        if (text.find("login-config-longest:") != std::string::npos) {
            marked = true;
        } else if (marked && text.rfind("    ", 0) == 0) {
            line = text.substr(4);
            break;
        }
    }
    ASSERT_FALSE(line.empty()) << "no longest login.config line in the README";
    std::vector<std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        fields.push_back(word);
    }
    ASSERT_GT(fields.size(), 4u);
    EXPECT_LE(fields.size() - 4, 9u) << "mgetty passes at most nine arguments";
    // Run as the test's own user, on the test's board and build.
    std::string asRun = fields[0] + "\t-\t-\t";
    for (std::size_t i = 3; i < fields.size(); ++i) {
        const std::string& word = fields[i];
        asRun += i == 3 ? programPath("bbs-host") : word == "/srv/bbs" ? board : word;
        asRun += i + 1 < fields.size() ? " " : "";
    }
    const auto user = std::find(fields.begin(), fields.end(), "--user");
    ASSERT_TRUE(user != fields.end() && user + 1 != fields.end());
    writeFile(board + "/users.ini", readFile(board + "/users.ini") + "\n[user " + *(user + 1) +
                                        "]\nname=Jane Caller\nlevel=10\nflags=A\n"
                                        "voice=555-0101\n");
    writeFile(board + "/settings.ini",
              readFile(board + "/settings.ini") + "\n[bbs-host]\nMINUTES=30\nLINERATE=2400\n");
    ASSERT_TRUE(mgetty.startWithLoginLine(demo.dir().path(), deviceName, asRun));
    ASSERT_TRUE(caller.start(exchange.link("caller")));
    ASSERT_TRUE(mgetty.waitReady(kStep)) << "mgetty never waited for a call";
    ASSERT_TRUE(typeLine("ATDT555-0100"));
    ASSERT_TRUE(see("login:"));
    ASSERT_TRUE(typeLine(fields[0]));
    ASSERT_TRUE(see("[Y/N]"));
    // The board's time limit, on the status line drawn before the question
    // (whole minutes, rounded down: 29 once a moment has passed).
    const std::string screen = caller.screen();
    EXPECT_TRUE(screen.find("Time left: 30 min") != std::string::npos ||
                screen.find("Time left: 29 min") != std::string::npos)
        << screen;
    ASSERT_TRUE(caller.type({"C-a", "C-x"}));  // picocom: quit, dropping the line
    test_support::Ended ended = mgetty.wait(kEnd);
    ASSERT_TRUE(ended.finished) << "the session did not end";
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_EQ(mgetty.log().find("truncated"), std::string::npos) << mgetty.log();
    const std::string log = readFile(board + "/bbs.log");
    EXPECT_NE(log.find("bbs-host: session for user " + *(user + 1) + " (Jane Caller)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("see bbs-host --help"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, OnALine,
                         ::testing::Values(
                             // The caller answers the call-back with ATA and types the right code.
                             LineCase{"AnsweredWithAtaRightCode", false, 0, false, false},
                             // The caller's modem answers the call-back by itself (ATS0=1).
                             LineCase{"ModemAnswersByItself", true, 0, false, false},
                             // Three wrong codes: the attempt flag stays.
                             LineCase{"ThreeWrongCodes", false, 3, false, false},
                             // The caller hangs up at the code prompt: caller gone, record written.
                             LineCase{"CallerHangsUpAtTheCode", false, 0, true, false},
                             // A shell between mgetty and bbs-host: the dialer takes the line
                             // under the lock its grandparent holds.
                             LineCase{"LockHeldByAnAncestor", false, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace line_tests

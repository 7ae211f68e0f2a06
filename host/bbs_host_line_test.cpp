// bbs-host on a modem line, as mgetty starts it: "--line -" with the line
// as its standard input, output and controlling terminal. The test holds
// the pty's master and plays the modem; a small program stands in for the
// dialer: it takes the line, changes its settings and hangs up on the host.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/lines/line_claim.h"
#include "tests/support/line_reads.h"
#include "tests/support/programs.h"
#include "tests/support/pty_pair.h"
#include "tests/support/pty_program.h"
#include "tests/support/refused_lines.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

constexpr double kBound = 30;  // seconds for any step; none should take one

class HostOnALine : public ::testing::Test {
  protected:
    HostOnALine() {
        board.write("users.ini", "[user 1]\nname=Jane Caller\nlevel=10\n");
        board.write("scriptmod.so", test_support::readFile(SCRIPT_MODULE_PATH));
        // The dialer's stand-in: notes where it found the line, takes it
        // over as zunkx does, hangs up on its parent, and waits for the
        // modem's chatter to be sent before it ends.
        board.write("dialer",
                    "#!/bin/sh\n"
                    "echo \"$FOSSIL_PORT0\" > port.txt\n"
                    "stty -F \"$FOSSIL_PORT0\" clocal -crtscts -hupcl 9600 ixon\n"
                    "kill -HUP $PPID\n"
                    "touch running\n"
                    "i=0; while [ ! -e chatter-sent ] && [ $i -lt 300 ]; do sleep 0.1; "
                    "i=$((i+1)); done\n"
                    "exit 0\n");
        ::chmod(board.file("dialer").c_str(), 0755);
    }
    void start(const std::string& script, std::vector<std::string> extra = {},
               std::vector<std::string> env = {}) {
        board.write("script.txt", script);
        std::vector<std::string> args = {BBS_HOST_PATH, "--board", board.path(), "--user", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--line", "-", "scriptmod"});
        env.push_back("FOSSIL_PORT0=");
        ASSERT_TRUE(host.start(args, env)) << host.error();
    }
    bool waitForFile(const std::string& name) {
        for (int i = 0; i < kBound * 20; ++i) {
            if (::access(board.file(name).c_str(), F_OK) == 0) {
                return true;
            }
            host.expect("\x01never", 0.05);  // keeps reading the line meanwhile
        }
        return false;
    }

    test_support::TempDir board;
    test_support::PtyProgram host;
};

// The dialer's port named with a rate that is no rate (a letter O for a
// zero): the dialer would look for a device of that name after the
// attempt mark; the call-back's program is not run at all, the caller
// reads the short line, and bbs.log says why.
TEST_F(HostOnALine, ARateThatIsNoRateRunsNoDialer) {
    board.write("script.txt", "menu 7 dialer\nerrorlevel\ninput 10\nhangup\n");
    ASSERT_TRUE(host.start(
        {BBS_HOST_PATH, "--board", board.path(), "--user", "1", "--line", "-", "scriptmod"},
        {"FOSSIL_PORT0=/dev/ttyS0@11520O"}))
        << host.error();
    ASSERT_TRUE(host.expect("The call-back is not available now. Please tell the sysop.", kBound))
        << host.transcript();
    ASSERT_TRUE(host.expect("[errorlevel=126]", kBound)) << host.transcript();
    host.send("\r");
    host.wait(kBound);
    EXPECT_NE(::access(board.file("port.txt").c_str(), F_OK), 0) << "the dialer ran";
    EXPECT_NE(board.read("bbs.log").find("FOSSIL_PORT0 names \"/dev/ttyS0@11520O\": \"11520O\" "
                                         "after \"@\" is no rate"),
              std::string::npos)
        << board.read("bbs.log");
}

TEST_F(HostOnALine, ACallBackInTheMiddleReachesTheModuleAsNothingButTheCallersKeys) {
    start("print hello\\n\nmenu 7 dialer\nerrorlevel\ninput 10\nhangup\n");
    ASSERT_TRUE(host.expect("hello", kBound));
    termios modes{};
    ASSERT_TRUE(host.terminalModes(modes));
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u) << "the line is raw";
    ASSERT_TRUE(waitForFile("running"));
    // The modem's result codes and echoes while the dialer has the line.
    host.send("ATZ\r\r\nOK\r\nATDT5550101\r\r\nCONNECT 9600\r\n");
    board.write("chatter-sent", "");
    ASSERT_TRUE(host.expect("[errorlevel=0]", kBound)) << host.transcript();
    ASSERT_TRUE(host.terminalModes(modes));
    EXPECT_EQ(modes.c_cflag & CLOCAL, 0u) << "carrier watched again";
    EXPECT_EQ(modes.c_iflag & IXON, 0u) << "raw again";
    EXPECT_EQ(cfgetospeed(&modes), static_cast<speed_t>(B9600)) << "at the dialer's speed";
    host.send("code\r");
    ASSERT_TRUE(host.expect("[input=code]", kBound)) << host.transcript();
    // The hang-up drops DTR: B0 on a pty, seen from the modem's side.
    bool sawB0 = false;
    for (int i = 0; i < 400 && !sawB0; ++i) {
        host.expect("\x01never", 0.005);
        sawB0 = host.terminalModes(modes) && cfgetospeed(&modes) == B0;
    }
    EXPECT_TRUE(sawB0);
    test_support::Ended ended = host.wait(kBound);
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_EQ(board.read("port.txt").rfind("/dev/pts/", 0), 0u) << board.read("port.txt");
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("session ended: the module hung up"), std::string::npos) << log;
    // Nothing of the host's own reached the line after the hang-up.
    EXPECT_EQ(host.transcript().find("bbs-host:"), std::string::npos) << host.transcript();
}

// A typo in another user's section of users.ini (a password without its
// "=") refuses the session: the caller's modem gets one short line, bbs.log
// names the file and the line, and the secret is in neither.
TEST_F(HostOnALine, AUsersFileFaultShowsTheCallerOneShortLineAndNoSecret) {
    board.write("users.ini",
                "[user 1]\nname=Jane Caller\nlevel=10\n[user 2]\nname=Bob\n"
                "password hunter2-SECRET\n");
    start("print should not run\\n\n");
    ASSERT_TRUE(host.expect("Please tell the sysop.", kBound)) << host.transcript();
    test_support::Ended ended = host.wait(kBound);
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_EQ(host.transcript().find("bbs-host"), std::string::npos) << host.transcript();
    EXPECT_EQ(host.transcript().find("SECRET"), std::string::npos) << host.transcript();
    EXPECT_NE(host.transcript().find("The call-back is not available now. Please tell the sysop."),
              std::string::npos);
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("bbs-host: " + board.path() +
                       "/users.ini:6: line is not a comment, a [section] or KEY=value\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

TEST_F(HostOnALine, LossOfCarrierIsTheCallerGone) {
    start("flags 40000000\nprint waiting\\n\nkey\nprint never\\n\n");
    ASSERT_TRUE(host.expect("waiting", kBound));
    host.closeLine();
    test_support::Ended ended = host.wait(kBound);
    EXPECT_EQ(ended.exitCode, 10);
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find("session ended: the caller is gone (the carrier dropped)"),
              std::string::npos)
        << log;
    EXPECT_NE(board.read("users.ini").find("flags=B"), std::string::npos) << "record written";
}

// mgetty hands its login program the caller ID (CALLER_ID): bbs.log notes
// it at the start and beside the number the call-back dials, and the
// session goes on all the same when the two differ.
TEST_F(HostOnALine, TheCallerIdIsNotedAndComparedWithTheNumberDialled) {
    start("menu 7 true *P *B 555-0101\nerrorlevel\n", {}, {"CALLER_ID=5550199"});
    ASSERT_TRUE(host.expect("[errorlevel=0]", kBound)) << host.transcript();
    EXPECT_EQ(host.wait(kBound).exitCode, 0);
    const std::string log = board.read("bbs.log");
    const std::size_t start = log.find("bbs-host: session for user 1");
    const std::size_t noted = log.find("bbs-host: caller ID: 5550199\n");
    EXPECT_TRUE(start != std::string::npos && noted > start) << log;
    EXPECT_NE(log.find("bbs-host: the call-back dials 555-0101, not the number that called in "
                       "(caller ID 5550199); nothing is decided on it\n"),
              std::string::npos)
        << log;
}

TEST_F(HostOnALine, TheSpeedIsTheLinesUnlessGiven) {
    start("print [\\n\nend\n");
    ASSERT_TRUE(host.expect("[", kBound));
    host.wait(kBound);
    EXPECT_NE(board.read("bbs.log").find(", 38400 bps"), std::string::npos)
        << board.read("bbs.log");
}

// What login.config has no room for comes from the board: the caller's
// time limit, and the line's locked rate, lent to the programs the host runs
// as FOSSIL_PORT0 would name it.
TEST_F(HostOnALine, TheBoardGivesTheTimeLimitAndTheLinesLockedRate) {
    board.write("settings.ini", "[bbs-host]\nMINUTES=7\nLINERATE=115200\n");
    board.write("noteport", "#!/bin/sh\necho \"$FOSSIL_PORT0\" > port.txt\n");
    ::chmod(board.file("noteport").c_str(), 0755);
    start("time\nmenu 7 noteport\nerrorlevel\nend\n");
    ASSERT_TRUE(host.expect("[errorlevel=0]", kBound)) << host.transcript();
    host.wait(kBound);
    // Seven minutes, less whatever start-up took.
    EXPECT_TRUE(host.transcript().find("[time=6]") != std::string::npos ||
                host.transcript().find("[time=7]") != std::string::npos)
        << host.transcript();
    const std::string port = board.read("port.txt");
    EXPECT_EQ(port.rfind("/dev/pts/", 0), 0u) << port;
    EXPECT_NE(port.find("@115200\n"), std::string::npos) << port;
}

// The command line's own --minutes wins over the board's.
TEST_F(HostOnALine, AGivenTimeLimitWinsOverTheBoards) {
    board.write("settings.ini", "[bbs-host]\nMINUTES=7\n");
    start("time\nend\n", {"--minutes", "30"});
    ASSERT_TRUE(host.expect("[time=", kBound)) << host.transcript();
    host.wait(kBound);
    EXPECT_TRUE(host.transcript().find("[time=29]") != std::string::npos ||
                host.transcript().find("[time=30]") != std::string::npos)
        << host.transcript();
}

// Each row: a command line for a modem line that does not parse (as mgetty
// leaves one it cut at nine arguments), and what bbs.log says of it.
struct WrongLineOption {
    const char* name;
    std::vector<std::string> args;  // after --board DIR
    const char* logged;
};

class WrongOptionOnALine : public ::testing::TestWithParam<WrongLineOption> {};

// Standard error is the caller's modem under mgetty: the fault goes to
// bbs.log, the modem gets the one short line.
TEST_P(WrongOptionOnALine, GoesToTheLogNotToTheModem) {
    test_support::TempDir board;
    board.write("users.ini", "[user 1]\nname=Jane Caller\n");
    std::vector<std::string> args = {BBS_HOST_PATH, "--board", board.path()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    test_support::Ended ended =
        test_support::runProgram(args, {}, board.file(".out"), board.file(".err"), kBound);
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_EQ(board.read(".err"), "The call-back is not available now. Please tell the sysop.\n");
    const std::string log = board.read("bbs.log");
    EXPECT_NE(log.find(std::string(" bbs-host: ") + GetParam().logged + " (see bbs-host --help)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(board.read(".out"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrongOptionOnALine,
    ::testing::Values(
        // cut after "--minutes": its value and the module gone
        WrongLineOption{"ValueCutOff",
                        {"--user", "1", "--line", "-", "--minutes"},
                        "option --minutes needs a value"},
        // a typo, with --line written with "="
        WrongLineOption{
            "UnknownOption", {"--usr", "1", "--line=-", "zunk"}, "unknown option --usr"},
        // a value out of range
        WrongLineOption{"BadNumber",
                        {"--line", "-", "--minutes", "0", "zunk"},
                        "option --minutes wants a whole number from 1 to 1440, not \"0\""}),
    [](const auto& info) { return std::string(info.param.name); });

// --line DEVICE by a name under /dev (as iaxmodem's /dev/ttyIAX0): the host
// locks it, lends it to programs by that name, and when the carrier drops
// ends the session with no lock left behind.
TEST(HostOnANamedLine, LocksItAndLeavesNoLockWhenTheCallerIsGone) {
    test_support::TempDir board;
    test_support::TempDir locks;
    board.write("users.ini", "[user 1]\nname=Jane Caller\n");
    board.write("scriptmod.so", test_support::readFile(SCRIPT_MODULE_PATH));
    board.write("note-port", "#!/bin/sh\necho \"$FOSSIL_PORT0\" > port.txt\n");
    ::chmod(board.file("note-port").c_str(), 0755);
    board.write("script.txt", "menu 7 note-port\nkey\n");
    // Ours alone: closing it must be the modem going away.
    test_support::PtyPair modem;
    ASSERT_TRUE(modem.open(test_support::PtyPair::Keeper::kNone)) << modem.error();
    const std::string link = "/dev/ttyRingcheckLine" + std::to_string(::getpid());
    if (::symlink(modem.device().c_str(), link.c_str()) != 0) {
        GTEST_SKIP() << "cannot make " << link << " (needs root): " << std::strerror(errno);
    }
    const std::string lockFile = locks.file("LCK..ttyRingcheckLine" + std::to_string(::getpid()));
    pid_t host = test_support::startProgram(
        {BBS_HOST_PATH, "--board", board.path(), "--user", "1", "--line", link, "scriptmod"},
        {"ZUNKX_LOCK_DIR=" + locks.path(), "FOSSIL_PORT0="}, board.file(".out"),
        board.file(".err"));
    ASSERT_GT(host, 0);
    bool locked = false;
    for (int i = 0; i < kBound * 20 && !locked; ++i) {
        locked = ::access(board.file("port.txt").c_str(), F_OK) == 0 &&
                 std::atol(test_support::readFile(lockFile).c_str()) == host;
        ::usleep(50'000);
    }
    EXPECT_TRUE(locked) << "the host holds the line's lock while it talks";
    modem.closeMaster();  // the caller's modem goes away
    test_support::Ended ended = test_support::waitProgram(host, kBound);
    ::unlink(link.c_str());
    EXPECT_EQ(ended.exitCode, 10) << board.read(".err");
    EXPECT_EQ(board.read("port.txt"), link + "\n");
    EXPECT_NE(::access(lockFile.c_str(), F_OK), 0) << "no lock left behind";
    EXPECT_NE(board.read("bbs.log").find("session ended: the caller is gone"), std::string::npos)
        << board.read("bbs.log");
}

// Two sessions never share a line: a --line session on a device another
// session holds (here through another name of it, a link outside /dev)
// is refused before anything touches the line.
TEST(HostOnAHeldLine, IsRefusedWithOneLineAndTheLineUntouched) {
    test_support::TempDir board;
    test_support::TempDir locks;
    const std::string users = "[user 1]\nname=Jane Caller\n";
    board.write("users.ini", users);
    board.write("scriptmod.so", test_support::readFile(SCRIPT_MODULE_PATH));
    board.write("script.txt", "print hi\\n\n");
    test_support::PtyPair modem;
    ASSERT_TRUE(modem.open()) << modem.error();
    const std::string link = board.file("modem");
    ASSERT_EQ(::symlink(modem.device().c_str(), link.c_str()), 0);
    SerialLineSettings settings;
    settings.lockDir = locks.path();
    settings.self = ::getpid();
    PosixLineLocks otherSession(settings);
    ClaimAttempt held = otherSession.claim(modem.device());
    ASSERT_TRUE(held) << held.fault().message;
    const termios before = modem.settings();
    test_support::Ended ended = test_support::runProgram(
        {BBS_HOST_PATH, "--board", board.path(), "--user", "1", "--line", link, "scriptmod"},
        {"ZUNKX_LOCK_DIR=" + locks.path()}, board.file(".out"), board.file(".err"), kBound,
        board.file("users.ini"));
    EXPECT_EQ(ended.exitCode, 2);
    // Standard error may be the caller's modem: one short line there, the
    // refusal with the device and the lock in bbs.log.
    EXPECT_EQ(board.read(".err"), "The call-back is not available now. Please tell the sysop.\n");
    EXPECT_NE(board.read("bbs.log").find(
                  "bbs-host: " + link + ": in use by another bbs-host session (lock " +
                  locks.path() + "/" + claimFileName(modem.device()) + ")\n"),
              std::string::npos)
        << board.read("bbs.log");
    EXPECT_EQ(test_support::readFor(modem.master(), 0.2), "") << "nothing reached the modem";
    EXPECT_EQ(modem.settings().c_lflag, before.c_lflag) << "the line's settings untouched";
    EXPECT_EQ(board.read("users.ini"), users);
    // Once the other session is done, the line serves again.
    held->reset();
    ended = test_support::runProgram(
        {BBS_HOST_PATH, "--board", board.path(), "--user", "1", "--line", link, "scriptmod"},
        {"ZUNKX_LOCK_DIR=" + locks.path()}, board.file(".out"), board.file(".err"), kBound,
        board.file("users.ini"));
    EXPECT_EQ(board.read(".err").find("in use"), std::string::npos) << board.read(".err");
    EXPECT_NE(board.read("bbs.log").find("session ended"), std::string::npos);
}

// A line that cannot be served: one bbs.log line naming the device, status
// 2, and nothing else written (the record as it was).
// The lines no opener takes, and "-" with standard input no terminal
// (here a file).
std::vector<test_support::RefusedLine> badLines() {
    std::vector<test_support::RefusedLine> lines = test_support::refusedLines();
    lines.push_back({"StandardInputNoTerminal", "-", nullptr, ": not a terminal"});
    return lines;
}

// The names in `folder`.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class BadLine : public ::testing::TestWithParam<test_support::RefusedLine> {};

TEST_P(BadLine, IsRefusedWithOneLineAndNothingWritten) {
    test_support::TempDir board;
    test_support::TempDir locks;
    const std::string users = "[user 1]\nname=Jane Caller\n";
    board.write("users.ini", users);
    board.write("scriptmod.so", test_support::readFile(SCRIPT_MODULE_PATH));
    board.write("script.txt", "print hi\\n\n");
    const std::string device =
        test_support::prepareRefusedLine(GetParam(), board.path(), locks.path());
    const std::set<std::string> locksBefore = namesIn(locks.path());
    test_support::Ended ended = test_support::runProgram(
        {BBS_HOST_PATH, "--board", board.path(), "--user", "1", "--line", device, "scriptmod"},
        {"ZUNKX_LOCK_DIR=" + locks.path()}, board.file(".out"), board.file(".err"), kBound,
        board.file("users.ini"));
    EXPECT_EQ(ended.exitCode, 2);
    // Standard error may be the caller's modem: one short line there, the
    // refusal with the device in bbs.log.
    EXPECT_EQ(board.read(".err"), "The call-back is not available now. Please tell the sysop.\n");
    const std::string log = board.read("bbs.log");
    const std::string named = std::string(GetParam().device) == "-" ? "standard input" : device;
    EXPECT_NE(log.find(" bbs-host: " + named + GetParam().message), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_EQ(log.find("session for user"), std::string::npos) << "no session was started";
    EXPECT_EQ(board.read(".out"), "");
    EXPECT_EQ(board.read("users.ini"), users);
    // A refused device leaves no claim or lock of its own behind.
    EXPECT_EQ(namesIn(locks.path()), locksBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, BadLine, ::testing::ValuesIn(badLines()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bbshost

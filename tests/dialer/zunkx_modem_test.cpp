// The real zunkx against modemsim on a pty: exit codes, the bytes the modem
// received, the trace, and the hang-ups the modem saw.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/fast_clock.h"
#include "tests/support/modem_sim.h"
#include "tests/support/programs.h"
#include "tests/support/refused_lines.h"
#include "tests/support/temp_dir.h"

namespace dialer_tests {

using namespace test_support;
namespace {

// Generous: the longest case needs about 20 s on the real clock, 2 s on the
// fast one.
constexpr int kRunBoundSeconds = 120;

const std::vector<std::string> kDefaultArgs = {"1",          "2400", "5551234", "15", "ATZ",
                                               "ATE0V1X4H0", "ATDP", "OK",      "3"};

// The default arguments with some positions (1-based) changed.
std::vector<std::string> argsWith(std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> args = kDefaultArgs;
    for (auto& [position, value] : changes) {
        args[position - 1] = value;
    }
    return args;
}

std::vector<std::string> plus(std::vector<std::string> args, const std::string& more) {
    args.push_back(more);
    return args;
}

const std::string kBanner = "Ringcheck 1.00\n\n";
std::string tx(const std::string& command) {
    return "TX : " + command + "\r\n";
}
std::string rx(const std::string& expected) {
    return "RX : " + expected + "\n";
}
// An attempt that ran out of time waiting for `expected`.
std::string timedOut(const std::string& expected, int seconds) {
    return "zunkx: no " + expected + " within " + std::to_string(seconds) + " s\n";
}
// Three resets that each got no OK in their 4 s.
const std::string kThreeResetsTimedOut = timedOut("OK", 4) + timedOut("OK", 4) + timedOut("OK", 4);

const std::string kConnectedRx = "ATZ\rATE0V1X4H0\rATDP5551234\r";
const std::string kConnectedTrace = kBanner + tx("ATZ") + rx("OK") + tx("ATE0V1X4H0") + rx("OK") +
                                    tx("ATDP5551234") + rx("CONNECT");

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

struct DialCase {
    const char* name;
    std::vector<std::string> modem;  // modemsim options
    std::vector<std::string> args;   // zunkx arguments
    int exitCode;
    std::string received;  // every byte the modem received
    std::string trace;     // zunkx's standard output
    int hangUps;           // DTR drops the modem saw
    std::string errors;    // zunkx's standard error; DEVICE stands for the line
};

// Test names show the case name, not its bytes.
void PrintTo(const DialCase& c, std::ostream* os) {
    *os << c.name;
}

class ZunkxAgainstModem : public ::testing::TestWithParam<DialCase> {};

TEST_P(ZunkxAgainstModem, ExitsTracesAndSendsExactly) {
    const DialCase& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    ModemSim modem;
    // What is sent and said does not hang on the real length of the waits.
    ASSERT_TRUE(modem.start(dir.path(), withFastClock(c.modem))) << modem.error();
    std::vector<std::string> argv = {test_support::fastDialerPath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Ended r = runProgram(
        argv, {"FOSSIL_PORT0=" + modem.link(), "ZUNKX_LOCK_DIR=" + dir.path(), kFastDialer},
        dir.file("stdout"), dir.file("stderr"), kRunBoundSeconds);
    ASSERT_TRUE(r.finished) << "zunkx did not end";
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(readFile(dir.file("stdout")), c.trace);
    // Every run that gets as far as the port names it first, and then says
    // that its clock runs fast.
    const bool opensThePort = c.exitCode != 98 && c.exitCode != 99;
    std::string errors =
        (opensThePort ? "zunkx: FOSSIL port 0 is DEVICE (set by FOSSIL_PORT0)\n" + kFastDialerNote
                      : "") +
        c.errors;
    for (std::size_t at = errors.find("DEVICE"); at != std::string::npos;
         at = errors.find("DEVICE", at)) {
        errors.replace(at, 6, modem.link());
    }
    EXPECT_EQ(readFile(dir.file("stderr")), errors);
    EXPECT_EQ(modem.stopAndReadReceived(), c.received);
    EXPECT_EQ(count(modem.stopAndReadEvents(), "dtr low\n"), c.hangUps);
}

const std::string kLongLine(100, 'x');
// The 79 characters a reply line keeps of it, as noted.
const std::string kNotedLongLine = "zunkx: modem said: " + std::string(79, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ZunkxAgainstModem,
    ::testing::Values(
        // Echo on: the echoed commands are skipped; DTR pulsed once, left up.
        DialCase{"Connects", {}, kDefaultArgs, 0, kConnectedRx, kConnectedTrace, 1, ""},
        // "ok" matches "OK"; "CONNECT 14400" matches "CONNECT"; no echo.
        DialCase{"LowerCaseOkAndFasterConnect",
                 {"--no-echo", "--ok-text", "ok", "--dial-result", "CONNECT 14400"},
                 kDefaultArgs,
                 0,
                 kConnectedRx,
                 kConnectedTrace,
                 1,
                 ""},
        // A tenth argument is ignored.
        DialCase{"TenthArgumentIgnored",
                 {},
                 plus(kDefaultArgs, "EXTRA"),
                 0,
                 kConnectedRx,
                 kConnectedTrace,
                 1,
                 ""},
        // Lines over 79 characters are read to their CR and compared on
        // their beginning; the ones not awaited are noted as far as kept.
        DialCase{"LongLines",
                 {"--prelude-line", kLongLine, "--dial-result", "CONNECT 2400 " + kLongLine},
                 kDefaultArgs,
                 0,
                 kConnectedRx,
                 kConnectedTrace,
                 1,
                 kNotedLongLine + kNotedLongLine + kNotedLongLine},
        // Reset fails twice then succeeds: init has one attempt; it fails
        // (ERROR), so a lone CR follows and the dialer gives up.
        DialCase{"ResetFailsTwiceInitGetsOneAttempt",
                 {"--reset-fails", "2"},
                 argsWith({{6, "ATX9!"}}),
                 95,
                 "ATZ\r\rATZ\r\rATZ\rATX9!\r\r",
                 kBanner + tx("ATZ") + tx("ATZ") + tx("ATZ") + rx("OK") + tx("ATX9!"),
                 1,
                 timedOut("OK", 4) + timedOut("OK", 4) + "zunkx: modem said: ERROR\n" +
                     timedOut("OK", 4)},
        // A modem that answers nothing: three resets, no init.
        DialCase{"NotReady",
                 {"--not-ready"},
                 kDefaultArgs,
                 95,
                 "ATZ\r\rATZ\r\rATZ\r\r",
                 kBanner + tx("ATZ") + tx("ATZ") + tx("ATZ"),
                 1,
                 kThreeResetsTimedOut},
        // The modem answers the rise of DTR after the hang-up with "OK", and
        // then stays silent: that "OK" is no reply to the reset.
        DialCase{"OkOnDtrRiseIsNoReply",
                 {"--dtr-rise-reply", "OK", "--reset-fails", "3"},
                 kDefaultArgs,
                 95,
                 "ATZ\r\rATZ\r\rATZ\r\r",
                 kBanner + tx("ATZ") + tx("ATZ") + tx("ATZ"),
                 1,
                 kThreeResetsTimedOut},
        // The same "OK" 300 ms after the rise, when a settle of 100 ms has
        // passed: still no reply to the reset.
        DialCase{"LateOkOnDtrRiseIsNoReply",
                 {"--dtr-rise-reply", "OK", "--dtr-rise-delay-ms", "300", "--reset-fails", "3"},
                 kDefaultArgs,
                 95,
                 "ATZ\r\rATZ\r\rATZ\r\r",
                 kBanner + tx("ATZ") + tx("ATZ") + tx("ATZ"),
                 1,
                 kThreeResetsTimedOut},
        // Line feeds never end a line, so "OK" never arrives; what came is
        // noted as a line not ended.
        DialCase{"LineFeedsOnly",
                 {"--lf-only", "--no-echo"},
                 kDefaultArgs,
                 95,
                 "ATZ\r\rATZ\r\rATZ\r\r",
                 kBanner + tx("ATZ") + tx("ATZ") + tx("ATZ"),
                 1,
                 "zunkx: modem said (line not ended in time): OK\n" + timedOut("OK", 4) +
                     "zunkx: modem said (line not ended in time): OK\n" + timedOut("OK", 4) +
                     "zunkx: modem said (line not ended in time): OK\n" + timedOut("OK", 4)},
        // Busy, then no carrier: two dials, then the hang-up. The trace is
        // as ever; standard error says what the modem said, and that each
        // dial ran out of time.
        DialCase{"DialFails",
                 {"--dial-result", "BUSY", "--dial-result", "NO CARRIER"},
                 argsWith({{4, "1"}, {9, "2"}}),
                 97,
                 "ATZ\rATE0V1X4H0\rATDP5551234\r\rATDP5551234\r\r",
                 kBanner + tx("ATZ") + rx("OK") + tx("ATE0V1X4H0") + rx("OK") + tx("ATDP5551234") +
                     tx("ATDP5551234"),
                 2,
                 "zunkx: modem said: BUSY\n" + timedOut("CONNECT", 1) +
                     "zunkx: modem said: NO CARRIER\n" + timedOut("CONNECT", 1)},
        // dialAttempts 0: nothing dialled, hung up.
        DialCase{"NoDialAttempts",
                 {},
                 argsWith({{9, "0"}}),
                 97,
                 "ATZ\rATE0V1X4H0\r",
                 kBanner + tx("ATZ") + rx("OK") + tx("ATE0V1X4H0") + rx("OK"),
                 2,
                 ""},
        // The modem's device goes away mid-dial: the dial times out, bounded.
        DialCase{
            "DeviceClosedMidDial",
            {"--close-on-dial"},
            argsWith({{4, "1"}, {9, "2"}}),
            97,
            kConnectedRx,
            kBanner + tx("ATZ") + rx("OK") + tx("ATE0V1X4H0") + rx("OK") + tx("ATDP5551234") +
                tx("ATDP5551234"),
            1,
            timedOut("CONNECT", 1) +
                "zunkx: DEVICE: write: Input/output error; the line is gone, output dropped\n" +
                timedOut("CONNECT", 1) + "zunkx: DEVICE: cannot lower DTR: Input/output error\n"},
        // A local caller: banner only, the port untouched.
        DialCase{"LocalCaller", {}, argsWith({{2, "0"}}), 98, "", kBanner, 0, ""},
        // Eight arguments: nothing printed, nothing sent.
        DialCase{"EightArguments",
                 {},
                 std::vector<std::string>(kDefaultArgs.begin(), kDefaultArgs.end() - 1),
                 99,
                 "",
                 "",
                 0,
                 "zunkx: nine arguments needed: portNumber lineSpeed phoneNumber dialTimeout "
                 "resetCommand initCommand dialPrefix okResponse dialAttempts\n"},
        // A number that would reprogram the modem: refused before the port
        // is opened, the character named.
        DialCase{"ModemCommandsInNumber",
                 {},
                 argsWith({{3, "5550101;S0=1&W"}}),
                 99,
                 "",
                 "",
                 0,
                 "zunkx: phone number holds \";\", which is no digit or separator (- ( ) . /); "
                 "nothing dialled\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The product dialer (bin/zunkx, as installed) takes no clock from the
// environment: a BBS started with the tests' variable set hands it on, and
// the dial's time-outs must stay real.  It says so once, where programs.log
// gets it; the modem runs on its real clock, and the dial goes as ever.
struct ProductClockCase {
    const char* name;
    std::vector<std::string> env;  // beyond the port and the lock folder
    std::string note;              // after the port line
};

void PrintTo(const ProductClockCase& c, std::ostream* os) {
    *os << c.name;
}

class ProductDialer : public ::testing::TestWithParam<ProductClockCase> {};

TEST_P(ProductDialer, KeepsRealTimeWhateverTheEnvironmentSays) {
    const ProductClockCase& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    ModemSim modem;
    ASSERT_TRUE(modem.start(dir.path(), {})) << modem.error();
    std::vector<std::string> env = {"FOSSIL_PORT0=" + modem.link(), "ZUNKX_LOCK_DIR=" + dir.path()};
    env.insert(env.end(), c.env.begin(), c.env.end());
    std::vector<std::string> argv = {ZUNKX_PATH};
    argv.insert(argv.end(), kDefaultArgs.begin(), kDefaultArgs.end());
    Ended r = runProgram(argv, env, dir.file("stdout"), dir.file("stderr"), kRunBoundSeconds);
    ASSERT_TRUE(r.finished) << "zunkx did not end";
    EXPECT_EQ(r.exitCode, 0) << readFile(dir.file("stderr"));
    EXPECT_EQ(readFile(dir.file("stdout")), kConnectedTrace);
    EXPECT_EQ(readFile(dir.file("stderr")),
              "zunkx: FOSSIL port 0 is " + modem.link() + " (set by FOSSIL_PORT0)\n" + c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProductDialer,
    ::testing::Values(
        // the tests' fast clock in the environment: not taken, and told
        ProductClockCase{"FastClockAsked",
                         {"ZUNKX_TEST_TIME_SCALE=100"},
                         "zunkx: ZUNKX_TEST_TIME_SCALE is set but not taken: this dialer keeps "
                         "real time (only the tests' build of the dialer runs fast)\n"},
        // unset: nothing said
        ProductClockCase{"NothingAsked", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Exit 96: the port cannot be had. Nothing is sent and one clear line says why.
class ZunkxRefusedPort : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(ZunkxRefusedPort, ExitsWith96AfterTheBanner) {
    const RefusedLine& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string device = prepareRefusedLine(c, dir.path(), dir.path());
    std::vector<std::string> argv = {ZUNKX_PATH};
    argv.insert(argv.end(), kDefaultArgs.begin(), kDefaultArgs.end());
    Ended r = runProgram(argv, {"FOSSIL_PORT0=" + device, "ZUNKX_LOCK_DIR=" + dir.path()},
                         dir.file("stdout"), dir.file("stderr"), kRunBoundSeconds);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 96);
    EXPECT_EQ(readFile(dir.file("stdout")), kBanner);
    std::string expected = "zunkx: FOSSIL port 0 is " + device +
                           " (set by FOSSIL_PORT0)\nzunkx: " + device + c.message;
    if (c.lock != nullptr) {
        expected += dir.file("LCK..null") + ")";
    }
    EXPECT_EQ(readFile(dir.file("stderr")), expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ZunkxRefusedPort, ::testing::ValuesIn(refusedLines()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dialer_tests

namespace dialer_tests {
namespace {

struct StopCase {
    const char* name;
    int signal;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class ZunkxStopped : public ::testing::TestWithParam<StopCase> {};

// Stopped while the modem dials, the dialer hangs up before it ends: the
// modem sees a second DTR drop after the one before the dial, and the
// dialer still ends by the signal.
TEST_P(ZunkxStopped, WhileDiallingDropsDtrThenEndsByTheSignal) {
    const StopCase& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    ModemSim modem;
    // A dial that never answers within the test.
    ASSERT_TRUE(modem.start(dir.path(), withFastClock({"--dial-delay-ms", "600000"})))
        << modem.error();
    std::vector<std::string> argv = {ZUNKX_PATH};
    argv.insert(argv.end(), kDefaultArgs.begin(), kDefaultArgs.end());
    const pid_t pid = startProgram(
        argv, {"FOSSIL_PORT0=" + modem.link(), "ZUNKX_LOCK_DIR=" + dir.path(), kFastDialer},
        dir.file("stdout"), dir.file("stderr"));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(modem.waitReceived("ATDP5551234\r", kRunBoundSeconds)) << modem.received();
    ASSERT_EQ(::kill(pid, c.signal), 0);
    Ended r = waitProgram(pid, kRunBoundSeconds);
    ASSERT_TRUE(r.finished) << "zunkx did not end";
    EXPECT_EQ(r.signal, c.signal);
    const std::string events = modem.stopAndReadEvents();
    EXPECT_EQ(count(events, "dtr low\n"), 2) << events;
}

INSTANTIATE_TEST_SUITE_P(Signals, ZunkxStopped,
                         ::testing::Values(
                             // The host or the board ending the session.
                             StopCase{"Term", SIGTERM},
                             // The controlling terminal hung up.
                             StopCase{"Hup", SIGHUP},
                             // Ctrl-C at the sysop's terminal.
                             StopCase{"Int", SIGINT}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dialer_tests

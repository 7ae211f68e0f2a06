#include "dialer/dialer_main.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialer/testing/capturing_trace_output.h"
#include "dialer/testing/fake_bios_clock.h"
#include "dialer/testing/fake_fossil_driver.h"

namespace zunkx {
namespace {

using testing::CapturingTraceOutput;
using testing::FakeBiosClock;
using testing::FakeFossilDriver;
using Steps = std::vector<std::string>;

const std::string kBanner = "Ringcheck 1.00\n\n";

// The fake clock moves a tick a reading, so a wait shows as its ticks plus
// two: the reading that sets the deadline and the first one past it.
constexpr std::uint64_t kOneSecondPause = 18 + 2;
constexpr std::uint64_t kTwoSecondPause = 36 + 2;
constexpr std::uint64_t kFourSecondSilence = 72 + 2;  // a reset or init reply line

// The steps every run that reaches the modem starts with.
const Steps kPortSteps = {"init", "speed A3", "flush", "dtr low", "dtr high"};

Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DialerMainTest : public ::testing::Test {
  protected:
    DialerMainTest() {
        driver.setClock(&clock);
        // Each line the modem hears takes its next scripted answer; once
        // they run out, or for a line without a script, it stays silent.
        driver.setModem([this](std::string_view line) -> std::string {
            auto found = replies.find(std::string(line));
            if (found == replies.end() || found->second.empty()) {
                return "";
            }
            std::string answer = found->second.front();
            found->second.erase(found->second.begin());
            return answer;
        });
    }

    int run() {
        pointers.clear();
        for (const std::string& w : words) {
            pointers.push_back(w.c_str());
        }
        return dialerMain(static_cast<int>(pointers.size()), pointers.data(), driver, clock, trace,
                          diagnostics);
    }

    void modemAnswersEverything() {
        replies["ATZ\r"] = {"OK\r\n"};
        replies["ATE0V1X4H0\r"] = {"OK\r\n"};
        replies["ATDP5551234\r"] = {"CONNECT 2400\r\n"};
    }

    // Ticks of the fake clock at each call with function `ah`.
    std::vector<std::uint64_t> ticksOf(std::uint8_t ah) const {
        std::vector<std::uint64_t> ticks;
        for (const auto& c : driver.calls()) {
            if (c.regs.ah == ah) {
                ticks.push_back(c.tick);
            }
        }
        return ticks;
    }

    std::vector<std::string> words{"zunkx", "1",          "2400", "5551234", "15",
                                   "ATZ",   "ATE0V1X4H0", "ATDP", "OK",      "3"};
    std::map<std::string, std::vector<std::string>> replies;
    std::vector<const char*> pointers;
    FakeBiosClock clock{1000};
    FakeFossilDriver driver;
    CapturingTraceOutput trace;
    CapturingTraceOutput diagnostics;
};

// Words after the ninth change nothing.
class Connects : public DialerMainTest,
                 public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(Connects, AndLeavesTheCallUp) {
    words.insert(words.end(), GetParam().begin(), GetParam().end());
    modemAnswersEverything();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(driver.transcript(),
              (kPortSteps + Steps{"write \"ATZ\\r\"", "read \"OK\\r\"", "write \"ATE0V1X4H0\\r\"",
                                  "read \"\\nOK\\r\"", "speed A3", "write \"ATDP5551234\\r\"",
                                  "read \"\\nCONNECT 2400\\r\""}));
    EXPECT_EQ(trace.pieces, (Steps{kBanner, "TX : ATZ\r\n", "RX : OK\n", "TX : ATE0V1X4H0\r\n",
                                   "RX : OK\n", "TX : ATDP5551234\r\n", "RX : CONNECT\n"}));
    EXPECT_TRUE(diagnostics.pieces.empty());
    // Nothing on the port after the CONNECT line's carriage return, and then
    // a 1 s pause before the exit.
    const auto& last = driver.calls().back();
    EXPECT_EQ(last.regs.ah, 0x02);
    EXPECT_EQ(last.answer, 0x000D);
    EXPECT_EQ(clock.elapsed() - last.tick, kOneSecondPause);
    for (const auto& c : driver.calls()) {
        EXPECT_EQ(c.regs.dx, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ExtraWords, Connects,
                         ::testing::Values(std::vector<std::string>{},        // exactly nine
                                           std::vector<std::string>{"ATH0"},  // a tenth
                                           std::vector<std::string>{"0", "x", "-"}));

TEST_F(DialerMainTest, PausesBetweenThePhases) {
    modemAnswersEverything();
    ASSERT_EQ(run(), 0);
    const auto dtr = ticksOf(0x06);
    const auto writes = ticksOf(0x19);
    const auto speeds = ticksOf(0x00);
    const auto reads = ticksOf(0x02);
    ASSERT_EQ(dtr.size(), 2u);
    ASSERT_EQ(writes.size(), 3u);
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_EQ(dtr[1] - dtr[0], kOneSecondPause);     // DTR low for 1 s
    EXPECT_EQ(writes[0] - dtr[1], kTwoSecondPause);  // 2 s before the reset
    // 1 s from the reset's "OK" (its carriage return is the third byte read)
    // to the init command.
    ASSERT_GE(reads.size(), 3u);
    EXPECT_EQ(writes[1] - reads[2], kOneSecondPause);
    // The speed is set again as soon as the init's "OK" is in (the LF left
    // from the reset's reply, then "OK\r": reads 3 to 6), then 1 s passes
    // before the dial.
    ASSERT_GE(reads.size(), 7u);
    EXPECT_EQ(speeds[1], reads[6]);
    EXPECT_EQ(writes[2] - speeds[1], kOneSecondPause);
}

struct ModemStyle {
    const char* name;
    std::string resetReply;
    std::string dialReply;
    std::string okResponse;
};

class ModemStyles : public DialerMainTest, public ::testing::WithParamInterface<ModemStyle> {};

TEST_P(ModemStyles, ReachConnectWithTheSameTrace) {
    words[8] = GetParam().okResponse;
    replies["ATZ\r"] = {GetParam().resetReply};
    replies["ATE0V1X4H0\r"] = {"OK\r\n"};
    replies["ATDP5551234\r"] = {GetParam().dialReply};
    EXPECT_EQ(run(), 0);
    // The RX line shows the expected text, never the line received.
    const std::string rx = "RX : " + GetParam().okResponse + "\n";
    EXPECT_EQ(trace.pieces, (Steps{kBanner, "TX : ATZ\r\n", rx, "TX : ATE0V1X4H0\r\n", rx,
                                   "TX : ATDP5551234\r\n", "RX : CONNECT\n"}));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ModemStyles,
    ::testing::Values(ModemStyle{"Echo", "ATZ\r\r\nOK\r\n", "CONNECT\r\n", "OK"},
                      ModemStyle{"Verbose", "\r\nOK\r\n", "\r\nCONNECT 14400\r\n", "OK"},
                      ModemStyle{"LowerCase", "ok\r\n", "connect 2400\r\n", "OK"},
                      ModemStyle{"LowerExpected", "OK\r\n", "CONNECT 2400/ARQ\r\n", "ok"},
                      ModemStyle{"RingFirst", "OK\r\n", "RING\r\nCONNECT 9600\r\n", "OK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialerMainTest, ResetFailingThreeTimesNeverSendsInit) {
    EXPECT_EQ(run(), 95);
    const Steps attempt = {"write \"ATZ\\r\"", "write \"\\r\""};
    EXPECT_EQ(driver.transcript(), (kPortSteps + attempt + attempt + attempt));
    EXPECT_EQ(trace.pieces, (Steps{kBanner, "TX : ATZ\r\n", "TX : ATZ\r\n", "TX : ATZ\r\n"}));
    // Each attempt that ran out of time says so, beside the trace.
    EXPECT_EQ(diagnostics.pieces, (Steps{"zunkx: no OK within 4 s\n", "zunkx: no OK within 4 s\n",
                                         "zunkx: no OK within 4 s\n"}));
    // Each attempt waits 4 s for a reply line, and 1 s after its lone CR.
    const auto writes = ticksOf(0x19);
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[1] - writes[0], kFourSecondSilence);
    EXPECT_EQ(writes[2] - writes[1], kOneSecondPause);
}

TEST_F(DialerMainTest, ResetSucceedingOnItsThirdTryLeavesInitOneAttempt) {
    replies["ATZ\r"] = {"", "", "OK\r"};
    EXPECT_EQ(run(), 95);
    const Steps failed = {"write \"ATZ\\r\"", "write \"\\r\""};
    EXPECT_EQ(driver.transcript(), (kPortSteps + failed + failed +
                                    Steps{"write \"ATZ\\r\"", "read \"OK\\r\"",
                                          "write \"ATE0V1X4H0\\r\"", "write \"\\r\""}));
    EXPECT_EQ(trace.pieces, (Steps{kBanner, "TX : ATZ\r\n", "TX : ATZ\r\n", "TX : ATZ\r\n",
                                   "RX : OK\n", "TX : ATE0V1X4H0\r\n"}));
    EXPECT_EQ(diagnostics.pieces, (Steps{"zunkx: no OK within 4 s\n", "zunkx: no OK within 4 s\n",
                                         "zunkx: no OK within 4 s\n"}));
    // The init command gets 4 s too, and its lone CR the 1 s pause before
    // the exit; DTR stays up.
    const auto writes = ticksOf(0x19);
    ASSERT_EQ(writes.size(), 7u);
    EXPECT_EQ(writes[6] - writes[5], kFourSecondSilence);
    EXPECT_EQ(clock.elapsed() - writes[6], kOneSecondPause);
}

TEST_F(DialerMainTest, DialGetsItsOwnAttemptsBackAfterTheModemSteps) {
    replies["ATZ\r"] = {"", "", "OK\r"};
    replies["ATE0V1X4H0\r"] = {"OK\r"};
    EXPECT_EQ(run(), 97);
    const Steps dial = {"write \"ATDP5551234\\r\"", "write \"\\r\""};
    const Steps failed = {"write \"ATZ\\r\"", "write \"\\r\""};
    EXPECT_EQ(driver.transcript(), (kPortSteps + failed + failed +
                                    Steps{"write \"ATZ\\r\"", "read \"OK\\r\"",
                                          "write \"ATE0V1X4H0\\r\"", "read \"OK\\r\"", "speed A3"} +
                                    dial + dial + dial + Steps{"dtr low", "dtr high"}));
}

TEST_F(DialerMainTest, NoCarrierOnEveryDialHangsUp) {
    modemAnswersEverything();
    replies["ATDP5551234\r"] = {"NO CARRIER\r\n", "BUSY\r\n", "NO ANSWER\r\n"};
    EXPECT_EQ(run(), 97);
    const Steps ready = {"write \"ATZ\\r\"", "read \"OK\\r\"", "write \"ATE0V1X4H0\\r\"",
                         "read \"\\nOK\\r\"", "speed A3"};
    const Steps dialing = {"write \"ATDP5551234\\r\"",
                           "read \"\\nNO CARRIER\\r\\n\"",
                           "write \"\\r\"",
                           "write \"ATDP5551234\\r\"",
                           "read \"BUSY\\r\\n\"",
                           "write \"\\r\"",
                           "write \"ATDP5551234\\r\"",
                           "read \"NO ANSWER\\r\\n\"",
                           "write \"\\r\"",
                           "dtr low",
                           "dtr high"};
    EXPECT_EQ(driver.transcript(), kPortSteps + ready + dialing);
    EXPECT_EQ(trace.pieces,
              (Steps{kBanner, "TX : ATZ\r\n", "RX : OK\n", "TX : ATE0V1X4H0\r\n", "RX : OK\n",
                     "TX : ATDP5551234\r\n", "TX : ATDP5551234\r\n", "TX : ATDP5551234\r\n"}));
    // Each dial's reply and its time-out, beside the trace.
    EXPECT_EQ(diagnostics.pieces,
              (Steps{"zunkx: modem said: NO CARRIER\n", "zunkx: no CONNECT within 15 s\n",
                     "zunkx: modem said: BUSY\n", "zunkx: no CONNECT within 15 s\n",
                     "zunkx: modem said: NO ANSWER\n", "zunkx: no CONNECT within 15 s\n"}));
    // DTR low for 1 s, then a 1 s pause before the exit.
    const auto dtr = ticksOf(0x06);
    ASSERT_EQ(dtr.size(), 4u);
    EXPECT_EQ(dtr[3] - dtr[2], kOneSecondPause);
    EXPECT_EQ(clock.elapsed() - dtr[3], kOneSecondPause);
}

// What the modem said besides the awaited replies goes to diagnostics, one
// line each, while the trace stays as it was: the host's programs.log and
// bbs.log then quote the modem.
TEST_F(DialerMainTest, NotesWhatTheModemSaidAndLeavesTheTraceAlone) {
    replies["ATZ\r"] = {"ATZ\r\r\nOK\r\n"};  // echo on
    replies["ATE0V1X4H0\r"] = {"ERROR\r\n", "OK\r\n"};
    replies["ATDP5551234\r"] = {"\r\nNO DIALTONE\r\n", "BUSY\r\n", "\r\nNO ANSWER\r\n"};
    EXPECT_EQ(run(), 97);
    EXPECT_EQ(trace.pieces, (Steps{kBanner, "TX : ATZ\r\n", "RX : OK\n", "TX : ATE0V1X4H0\r\n",
                                   "TX : ATE0V1X4H0\r\n", "RX : OK\n", "TX : ATDP5551234\r\n",
                                   "TX : ATDP5551234\r\n", "TX : ATDP5551234\r\n"}));
    // The modem's words and each attempt's time-out, in the order they came.
    EXPECT_EQ(diagnostics.pieces,
              (Steps{"zunkx: modem said: ERROR\n", "zunkx: no OK within 4 s\n",
                     "zunkx: modem said: NO DIALTONE\n", "zunkx: no CONNECT within 15 s\n",
                     "zunkx: modem said: BUSY\n", "zunkx: no CONNECT within 15 s\n",
                     "zunkx: modem said: NO ANSWER\n", "zunkx: no CONNECT within 15 s\n"}));
}

class NoDialAttempts : public DialerMainTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoDialAttempts, HangUpWithoutDialling) {
    modemAnswersEverything();
    words[9] = GetParam();
    EXPECT_EQ(run(), 97);
    EXPECT_EQ(driver.transcript(),
              (kPortSteps + Steps{"write \"ATZ\\r\"", "read \"OK\\r\"", "write \"ATE0V1X4H0\\r\"",
                                  "read \"\\nOK\\r\"", "speed A3", "dtr low", "dtr high"}));
    EXPECT_EQ(trace.pieces.back(), "RX : OK\n");
}

INSTANTIATE_TEST_SUITE_P(Counts, NoDialAttempts,
                         ::testing::Values("0",      // none
                                           "-2",     // negative counts as none
                                           "abc"));  // no digits: 0

TEST_F(DialerMainTest, NoDriverStopsAfterTheInitialisation) {
    driver.setInitAnswer(0x0000);
    EXPECT_EQ(run(), 96);
    EXPECT_EQ(driver.transcript(), (Steps{"init"}));
    EXPECT_EQ(trace.pieces, (Steps{kBanner}));
}

class LocalCaller : public DialerMainTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocalCaller, EndsAfterTheBannerWithoutTouchingThePort) {
    words[2] = GetParam();
    EXPECT_EQ(run(), 98);
    EXPECT_EQ(trace.pieces, (Steps{kBanner}));
    EXPECT_TRUE(driver.calls().empty());
    EXPECT_EQ(clock.readings(), 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, LocalCaller,
                         ::testing::Values("0",        // the host's local console
                                           "abc",      // no digits
                                           " -0",      // still 0
                                           "65536"));  // low 16 bits are 0

TEST_F(DialerMainTest, EightArgumentsPrintNothing) {
    words.resize(9);
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(trace.pieces.empty());
    EXPECT_TRUE(driver.calls().empty());
    ASSERT_EQ(diagnostics.pieces.size(), 1u);
    EXPECT_NE(diagnostics.pieces[0].find("nine arguments"), std::string::npos);
}

struct RefusedCase {
    std::size_t position;
    std::string value;
};

class RefusedArgument : public DialerMainTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedArgument, ExitsBeforeAnythingIsPrinted) {
    words[GetParam().position] = GetParam().value;
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(trace.pieces.empty());
    EXPECT_TRUE(driver.calls().empty());
    EXPECT_EQ(diagnostics.pieces.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedArgument,
    ::testing::Values(RefusedCase{3, std::string(80, '5')},     // phone number over 79
                      RefusedCase{3, "555\r1234"},              // control character
                      RefusedCase{3, "5550101;S0=1&W"},         // modem commands
                      RefusedCase{3, "---"},                    // no digit
                      RefusedCase{5, std::string(19, 'Z')},     // reset over 18
                      RefusedCase{6, std::string(19, 'Z')},     // init over 18
                      RefusedCase{7, std::string(20, 'D')},     // prefix over 19
                      RefusedCase{8, std::string(100, 'K')}));  // okResponse over 99

TEST_F(DialerMainTest, RefusalComesBeforeTheLocalCallerCheck) {
    words[2] = "0";
    words[3] = std::string(80, '5');
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(trace.pieces.empty());
}

TEST_F(DialerMainTest, LongestArgumentsFitTheirBuffers) {
    const std::string number(79, '5');
    const std::string prefix = "ATDT" + std::string(15, 'W');
    words[3] = number;
    words[5] = std::string(18, 'Z');
    words[7] = prefix;
    replies[std::string(18, 'Z') + "\r"] = {"OK\r"};
    replies["ATE0V1X4H0\r"] = {"OK\r"};
    replies[prefix + number + "\r"] = {"CONNECT\r"};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(trace.pieces[5], "TX : " + prefix + number + "\r\n");
}

struct PortCase {
    const char* portNumber;
    std::uint16_t dx;
};

class PortNumber : public DialerMainTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortNumber, IsOneBasedOnTheCommandLine) {
    modemAnswersEverything();
    words[1] = GetParam().portNumber;
    EXPECT_EQ(run(), 0);
    for (const auto& c : driver.calls()) {
        ASSERT_EQ(c.regs.dx, GetParam().dx);
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, PortNumber,
                         ::testing::Values(PortCase{"1", 0}, PortCase{"2", 1},
                                           PortCase{"0", 0xFFFF}));  // passed on unchecked

struct TimeoutCase {
    const char* dialTimeout;
    std::uint64_t ticks;  // the wait for a silent dial reply
};

class DialTimeout : public DialerMainTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(DialTimeout, BoundsEachDialReplyLine) {
    replies["ATZ\r"] = {"OK\r"};
    replies["ATE0V1X4H0\r"] = {"OK\r"};
    words[4] = GetParam().dialTimeout;
    words[9] = "1";
    EXPECT_EQ(run(), 97);
    const auto writes = ticksOf(0x19);
    ASSERT_EQ(writes.size(), 4u);  // reset, init, dial, lone CR
    EXPECT_GE(writes[3] - writes[2], GetParam().ticks);
    EXPECT_LE(writes[3] - writes[2], GetParam().ticks + 3);
}

INSTANTIATE_TEST_SUITE_P(Seconds, DialTimeout,
                         ::testing::Values(TimeoutCase{"15", 273},        // the default DELAY
                                           TimeoutCase{"0", 1092},        // unbounded: 60 s
                                           TimeoutCase{"-5", 1092},       // negative: 60 s
                                           TimeoutCase{"3276", 59623},    // largest that fits
                                           TimeoutCase{"4000", 59623}));  // held at 3276 s

TEST_F(DialerMainTest, DialWaitAcrossMidnightKeepsItsLength) {
    replies["ATZ\r"] = {"OK\r"};
    replies["ATE0V1X4H0\r"] = {"OK\r"};
    words[9] = "1";
    // The dial command goes out about 100 ticks before midnight.
    clock.advance(kTicksPerDay - 1000 - 200);
    EXPECT_EQ(run(), 97);
    const auto writes = ticksOf(0x19);
    ASSERT_EQ(writes.size(), 4u);
    // 273 ticks for 15 s, neither cut short nor stretched by midnight.
    EXPECT_GE(writes[3] - writes[2], 273u);
    EXPECT_LE(writes[3] - writes[2], 276u);
    EXPECT_LT(clock.elapsed(), kTicksPerDay);
}

TEST_F(DialerMainTest, DriverThatTakesNothingEndsAsModemNotReady) {
    driver.setWriteChunk(0);
    EXPECT_EQ(run(), 95);
    EXPECT_TRUE(driver.written().empty());
    EXPECT_EQ(trace.pieces, (Steps{kBanner, "TX : ATZ\r\n", "TX : ATZ\r\n", "TX : ATZ\r\n"}));
    // Each attempt that ran out of time says so, beside the trace.
    EXPECT_EQ(diagnostics.pieces, (Steps{"zunkx: no OK within 4 s\n", "zunkx: no OK within 4 s\n",
                                         "zunkx: no OK within 4 s\n"}));
}

}  // namespace
}  // namespace zunkx

#include "tools/modemsim/exchange.h"

#include <gtest/gtest.h>

#include <string>

namespace modemsim {
namespace {

constexpr int kRingMs = 1000;
constexpr int kNoAnswerMs = 8000;
constexpr int kGuardMs = 1000;

// Three modems, echo off so that outputs show results only; every device
// open, as a DTE would hold it. The clock is `now`, moved by the tests.
class ExchangeTest : public ::testing::Test {
  public:
    static constexpr std::size_t kBbs = 0, kCaller = 1, kThird = 2;

  protected:
    ExchangeTest() : exchange(subscribers(), ExchangeTiming{kRingMs, kNoAnswerMs, 2400}) {
        for (std::size_t i = 0; i < exchange.size(); ++i) {
            exchange.setOpen(i, true, now);
            exchange.setSpeed(i, 2400);
            exchange.takeEvents(i);
        }
    }
    static std::vector<Exchange::Subscriber> subscribers() {
        ModemScript script;
        script.echo = false;
        script.guardMs = kGuardMs;
        return {{"555-0100", script}, {"5550101", script}, {"5550102", script}};
    }
    void send(std::size_t line, const std::string& text) { exchange.receive(line, text, now); }
    void advance(int ms) {
        // In steps, as the runner's rounds come, so that rings fall in time.
        for (int i = 0; i < ms; i += 10) {
            now += 10;
            exchange.tick(now);
        }
    }
    std::string out(std::size_t line) { return exchange.takeOutput(line); }
    // Caller dials the BBS and the BBS answers with ATA after one ring.
    void connectCallerToBbs() {
        send(kCaller, "ATDT555-0100\r");
        advance(10);
        ASSERT_EQ(out(kBbs), "\r\nRING\r\n");
        send(kBbs, "ATA\r");
        ASSERT_EQ(out(kBbs), "\r\nCONNECT 2400\r\n");
        ASSERT_EQ(out(kCaller), "\r\nCONNECT 2400\r\n");
    }

    std::int64_t now = 100'000;
    Exchange exchange;
};

TEST_F(ExchangeTest, DialRingsTheNumberAndAtaConnectsBothWays) {
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    send(kCaller, "hello");
    EXPECT_EQ(out(kBbs), "hello");
    send(kBbs, "ATZ\r+++\r");  // online, commands are data too
    EXPECT_EQ(out(kCaller), "ATZ\r+++\r");
    EXPECT_EQ(out(kThird), "");
}

TEST_F(ExchangeTest, RingRepeatsUntilAnswered) {
    send(kCaller, "ATD5550100\r");
    advance(kRingMs * 3 - 10);
    EXPECT_EQ(out(kBbs), "\r\nRING\r\n\r\nRING\r\n\r\nRING\r\n");
    EXPECT_EQ(out(kCaller), "");  // the caller hears the ringing, no result yet
}

TEST_F(ExchangeTest, S0AnswersByItselfAfterThatManyRings) {
    send(kBbs, "ATS0=2\r");
    EXPECT_EQ(out(kBbs), "\r\nOK\r\n");
    send(kCaller, "ATD5550100\r");
    advance(kRingMs);
    EXPECT_EQ(out(kBbs), "\r\nRING\r\n");
    EXPECT_EQ(out(kCaller), "");
    advance(10);
    EXPECT_EQ(out(kBbs), "\r\nRING\r\n\r\nCONNECT 2400\r\n");
    EXPECT_EQ(out(kCaller), "\r\nCONNECT 2400\r\n");
}

TEST_F(ExchangeTest, ConnectReportsTheSlowerLine) {
    exchange.setSpeed(kBbs, 38400);
    exchange.setSpeed(kCaller, 9600);
    send(kCaller, "ATD5550100\r");
    advance(10);
    send(kBbs, "ATA\r");
    EXPECT_EQ(out(kCaller), "\r\nCONNECT 9600\r\n");
}

TEST_F(ExchangeTest, ABusyOrOwnNumberGivesBusy) {
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    send(kThird, "ATD5550100\r");
    EXPECT_EQ(out(kThird), "\r\nBUSY\r\n");
    send(kThird, "ATD5550102\r");
    EXPECT_EQ(out(kThird), "\r\nBUSY\r\n");
    send(kThird, "AT\r");  // back in command mode
    EXPECT_EQ(out(kThird), "\r\nOK\r\n");
}

TEST_F(ExchangeTest, AnUnknownNumberGivesNoAnswerAfterTheWait) {
    send(kThird, "ATDT5559999\r");
    advance(kNoAnswerMs - 10);
    EXPECT_EQ(out(kThird), "");
    advance(10);
    EXPECT_EQ(out(kThird), "\r\nNO ANSWER\r\n");
}

TEST_F(ExchangeTest, AnUnansweredRingEndsInNoAnswerAndStops) {
    send(kCaller, "ATD5550100\r");
    advance(kNoAnswerMs);
    EXPECT_EQ(out(kCaller), "\r\nNO ANSWER\r\n");
    out(kBbs);
    advance(kRingMs * 2);
    EXPECT_EQ(out(kBbs), "");
    send(kBbs, "ATA\r");  // too late: nobody rings any more
    EXPECT_EQ(out(kBbs), "\r\nNO CARRIER\r\n");
}

TEST_F(ExchangeTest, AKeyWhileDiallingGivesUpTheCall) {
    send(kCaller, "ATD5550100\r");
    advance(10);
    out(kBbs);
    send(kCaller, "x");
    EXPECT_EQ(out(kCaller), "\r\nNO CARRIER\r\n");
    advance(kRingMs * 2);
    EXPECT_EQ(out(kBbs), "");
}

// How a connected call ends, from either side; the far side always gets
// NO CARRIER and loses its carrier.
struct EndingCase {
    const char* name;
    std::size_t ender;
    void (*end)(Exchange&, std::size_t line, std::int64_t now);
};

class CallEnding : public ExchangeTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(CallEnding, TheFarSideGetsNoCarrier) {
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    const std::size_t ender = GetParam().ender;
    const std::size_t far = ender == kBbs ? kCaller : kBbs;
    GetParam().end(exchange, ender, now);
    EXPECT_EQ(out(far), "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(exchange.takeCarrierLost(far));
    EXPECT_TRUE(exchange.takeCarrierLost(ender));
    EXPECT_FALSE(exchange.takeCarrierLost(far));  // told once
    // Both modems take commands again.
    exchange.setDtr(ender, true, now);
    exchange.setOpen(ender, true, now);
    out(ender);
    send(far, "AT\r");
    EXPECT_EQ(out(far), "\r\nOK\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallEnding,
    ::testing::Values(
        // The dialer and the host drop DTR (on a pty: output speed B0).
        EndingCase{"BbsDropsDtr", ExchangeTest::kBbs,
                   [](Exchange& e, std::size_t l, std::int64_t t) { e.setDtr(l, false, t); }},
        // The caller's terminal program drops DTR.
        EndingCase{"CallerDropsDtr", ExchangeTest::kCaller,
                   [](Exchange& e, std::size_t l, std::int64_t t) { e.setDtr(l, false, t); }},
        // The caller's program closes the device.
        EndingCase{"CallerClosesDevice", ExchangeTest::kCaller,
                   [](Exchange& e, std::size_t l, std::int64_t t) { e.setOpen(l, false, t); }},
        // The BBS's program (the host under mgetty) ends and closes the line.
        EndingCase{"BbsClosesDevice", ExchangeTest::kBbs,
                   [](Exchange& e, std::size_t l, std::int64_t t) { e.setOpen(l, false, t); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, EscapeWithGuardTimesThenAthHangsUp) {
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    advance(kGuardMs);
    send(kCaller, "+++");
    EXPECT_EQ(out(kBbs), "+++");  // the pluses still go to the far end
    advance(kGuardMs - 10);
    EXPECT_EQ(out(kCaller), "");
    advance(10);
    EXPECT_EQ(out(kCaller), "\r\nOK\r\n");
    send(kBbs, "lost");  // online command mode: the far end's data is not shown
    EXPECT_EQ(out(kCaller), "");
    send(kCaller, "ATH\r");
    EXPECT_EQ(out(kCaller), "\r\nOK\r\n");
    EXPECT_EQ(out(kBbs), "\r\nNO CARRIER\r\n");
}

TEST_F(ExchangeTest, EscapeAndAtoGoBackOnline) {
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    advance(kGuardMs);
    send(kCaller, "+++");
    advance(kGuardMs);
    out(kCaller);
    send(kCaller, "ATO\r");
    EXPECT_EQ(out(kCaller), "\r\nCONNECT 2400\r\n");
    send(kBbs, "still here");
    EXPECT_EQ(out(kCaller), "still here");
}

// Pluses inside a text, or followed by more data within the guard time,
// are data, never an escape.
struct NoEscapeCase {
    const char* name;
    int quietBeforeMs;
    std::string text;
};

class NoEscape : public ExchangeTest, public ::testing::WithParamInterface<NoEscapeCase> {};

TEST_P(NoEscape, StaysOnline) {
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    advance(GetParam().quietBeforeMs);
    send(kCaller, GetParam().text);
    advance(kGuardMs * 2);
    EXPECT_EQ(out(kCaller), "");
    send(kBbs, "data");
    EXPECT_EQ(out(kCaller), "data");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoEscape,
                         ::testing::Values(
                             // No guard time before the pluses.
                             NoEscapeCase{"NoGuardBefore", 0, "+++"},
                             // Text right after the pluses.
                             NoEscapeCase{"DataAfter", kGuardMs, "+++x"},
                             // Only two pluses.
                             NoEscapeCase{"TwoPluses", kGuardMs, "++"},
                             // Pluses inside a line of text.
                             NoEscapeCase{"InsideText", kGuardMs, "a+++b"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, OnlyCommandModeBytesAreLoggedAsCommands) {
    send(kBbs, "ATQ0V1H0\r");
    out(kBbs);
    exchange.takeCommandBytes(kCaller);
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    EXPECT_EQ(exchange.takeCommandBytes(kBbs), "ATQ0V1H0\rATA\r");
    send(kBbs, "Welcome to the board\r\n");
    EXPECT_EQ(exchange.takeCommandBytes(kBbs), "");
    exchange.setDtr(kBbs, false, now);
    exchange.setDtr(kBbs, true, now);
    send(kBbs, "ATZ\r");
    EXPECT_EQ(exchange.takeCommandBytes(kBbs), "ATZ\r");
}

TEST_F(ExchangeTest, AtaWithoutARingGivesNoCarrier) {
    send(kBbs, "ATA\r");
    EXPECT_EQ(out(kBbs), "\r\nNO CARRIER\r\n");
}

TEST_F(ExchangeTest, AClosedDeviceHearsNothingAndDoesNotAnswer) {
    send(kBbs, "ATS0=1\r");
    out(kBbs);
    exchange.setOpen(kBbs, false, now);
    send(kCaller, "ATD5550100\r");
    advance(kRingMs * 2);
    EXPECT_EQ(out(kBbs), "");
    EXPECT_EQ(out(kCaller), "");
}

TEST_F(ExchangeTest, EventsTellTheCallsStory) {
    ASSERT_NO_FATAL_FAILURE(connectCallerToBbs());
    exchange.setDtr(kBbs, false, now);
    EXPECT_EQ(exchange.takeEvents(kBbs), "ring\nconnect 2400 with 5550101\ndtr low\non hook\n");
    EXPECT_EQ(exchange.takeEvents(kCaller),
              "dial 5550100\nconnect 2400 with 5550100\nno carrier\n");
}

}  // namespace
}  // namespace modemsim

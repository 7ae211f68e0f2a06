#include "tools/modemsim/exchange.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace modemsim {
namespace {

constexpr int kRingMs = 1000;
constexpr int kNoAnswerMs = 8000;
constexpr int kGuardMs = 1000;

// The handshake at 2400 bps, both lines' speed unless a test sets others.
constexpr int kHandshake2400Ms = 3000;

ExchangeTiming timing(Handshake handshake = {}) {
    ExchangeTiming t;
    t.ringMs = kRingMs;
    t.noAnswerMs = kNoAnswerMs;
    t.defaultSpeed = 2400;
    t.handshake = handshake;
    return t;
}

// Three modems, echo off so that outputs show results only; every device
// open, as a DTE would hold it. The clock is `now`, moved by the tests.
class ExchangeTest : public ::testing::Test {
  public:
    static constexpr std::size_t kBbs = 0, kCaller = 1, kThird = 2;

  protected:
    explicit ExchangeTest(ExchangeTiming t = timing()) : exchange(subscribers(), t) {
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
    // The caller dials the BBS and the BBS answers with ATA after one ring:
    // the handshake begins, and neither side has a result yet.
    void answerCallerOnBbs() {
        send(kCaller, "ATDT555-0100\r");
        advance(10);
        ASSERT_EQ(out(kBbs), "\r\nRING\r\n");
        send(kBbs, "ATA\r");
        ASSERT_EQ(out(kBbs), "");
        ASSERT_EQ(out(kCaller), "");
    }
    // Then both get CONNECT once the handshake is over, and not before.
    void connectCallerToBbs() {
        ASSERT_NO_FATAL_FAILURE(answerCallerOnBbs());
        advance(kHandshake2400Ms - 10);
        ASSERT_EQ(out(kBbs), "");
        ASSERT_EQ(out(kCaller), "");
        advance(10);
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

// A modem with caller ID delivery reports the calling number once, after
// the first ring; one without it (the caller's here) reports nothing.
TEST(ExchangeCallerId, TheCallingNumberFollowsTheFirstRing) {
    ModemScript withId;
    withId.echo = false;
    withId.callerId = true;
    ModemScript plain = withId;
    plain.callerId = false;
    Exchange exchange({{"555-0100", withId}, {"555-0101", plain}}, timing());
    std::int64_t now = 1000;
    for (std::size_t i = 0; i < 2; ++i) {
        exchange.setOpen(i, true, now);
    }
    exchange.receive(1, "ATDT5550100\r", now);
    exchange.tick(now += 10);
    EXPECT_EQ(exchange.takeOutput(0), "\r\nRING\r\n\r\nNMBR = 5550101\r\n");
    exchange.tick(now += kRingMs);
    EXPECT_EQ(exchange.takeOutput(0), "\r\nRING\r\n");
    // The BBS calls the caller back: the caller's modem says no number.
    exchange.receive(1, "ATH\r", now);
    exchange.takeOutput(1);
    exchange.receive(0, "ATDT5550101\r", now);
    exchange.tick(now += 10);
    EXPECT_EQ(exchange.takeOutput(1), "\r\nRING\r\n");
}

TEST_F(ExchangeTest, S0AnswersByItselfAfterThatManyRings) {
    send(kBbs, "ATS0=2\r");
    EXPECT_EQ(out(kBbs), "\r\nOK\r\n");
    send(kCaller, "ATD5550100\r");
    advance(kRingMs);
    EXPECT_EQ(out(kBbs), "\r\nRING\r\n");
    EXPECT_EQ(out(kCaller), "");
    advance(10);
    EXPECT_EQ(out(kBbs), "\r\nRING\r\n");  // answered: the handshake begins
    advance(kHandshake2400Ms - 10);
    EXPECT_EQ(out(kBbs), "");
    advance(10);
    EXPECT_EQ(out(kBbs), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(out(kCaller), "\r\nCONNECT 2400\r\n");
}

// The handshake's length by the speed the two modems settle on (the lower
// of the two lines' speeds, the default when neither is known), or the
// fixed time the exchange was given.
struct HandshakeCase {
    const char* name;
    long bbsSpeed, callerSpeed;
    Handshake handshake;
    int ms;             // from the answer to CONNECT
    long connectSpeed;  // in the CONNECT on both sides
};

void PrintTo(const HandshakeCase& c, std::ostream* os) {
    *os << c.name;
}

class HandshakeTime : public ExchangeTest, public ::testing::WithParamInterface<HandshakeCase> {
  protected:
    HandshakeTime() : ExchangeTest(timing(GetParam().handshake)) {}
};

TEST_P(HandshakeTime, HoldsTheConnectThatLongOnBothSides) {
    const HandshakeCase& c = GetParam();
    exchange.setSpeed(kBbs, c.bbsSpeed);
    exchange.setSpeed(kCaller, c.callerSpeed);
    send(kCaller, "ATD5550100\r");
    exchange.tick(now);
    out(kBbs);
    send(kBbs, "ATA\r");
    const std::string connect = "\r\nCONNECT " + std::to_string(c.connectSpeed) + "\r\n";
    if (c.ms > 0) {
        EXPECT_EQ(exchange.nextDueMs(), now + c.ms);  // the runner's wait ends right then
        exchange.tick(now + c.ms - 1);
        EXPECT_EQ(out(kBbs), "");
        EXPECT_EQ(out(kCaller), "");
        exchange.tick(now + c.ms);
    }
    EXPECT_EQ(out(kBbs), connect);
    EXPECT_EQ(out(kCaller), connect);
}

INSTANTIATE_TEST_SUITE_P(Table, HandshakeTime,
                         ::testing::Values(
                             // Below the slowest point: as at 2400.
                             HandshakeCase{"At300", 300, 300, {}, 3000, 300},
                             // The slowest point.
                             HandshakeCase{"At2400", 2400, 2400, {}, 3000, 2400},
                             // Between 2400 (3 s) and 14400 (6 s): 3000 + 3000 * 7200 / 12000.
                             HandshakeCase{"At9600", 9600, 9600, {}, 4800, 9600},
                             // A point.
                             HandshakeCase{"At14400", 14400, 14400, {}, 6000, 14400},
                             // Between 14400 (6 s) and 33600 (12 s): 6000 + 6000 * 4800 / 19200.
                             HandshakeCase{"At19200", 19200, 19200, {}, 7500, 19200},
                             // A point.
                             HandshakeCase{"At33600", 33600, 33600, {}, 12000, 33600},
                             // 12000 + 8000 * 4800 / 22400 = 13714.28..., rounded down.
                             HandshakeCase{"At38400", 38400, 38400, {}, 13714, 38400},
                             // The fastest point.
                             HandshakeCase{"At56000", 56000, 56000, {}, 20000, 56000},
                             // Above the fastest point: as at 56000.
                             HandshakeCase{"At115200", 115200, 115200, {}, 20000, 115200},
                             // The slower line decides the speed, and so the handshake.
                             HandshakeCase{"SlowerLineDecides", 38400, 9600, {}, 4800, 9600},
                             // Only one line's speed known: that one.
                             HandshakeCase{"OneSpeedKnown", 0, 14400, {}, 6000, 14400},
                             // Neither known: the default speed's handshake.
                             HandshakeCase{"NoSpeedKnown", 0, 0, {}, 3000, 2400},
                             // A fixed time, whatever the speed.
                             HandshakeCase{"Fixed", 33600, 33600, {500}, 500, 33600},
                             // None: CONNECT the moment the modem answers.
                             HandshakeCase{"Off", 33600, 33600, {0}, 0, 33600}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// How a call ends during its handshake, from either side: the far side,
// still waiting for its CONNECT, gets NO CARRIER instead and is free again.
// No carrier was up yet, so none is lost, and no CONNECT comes later.
struct HandshakeEndingCase {
    const char* name;
    bool autoAnswer;  // the BBS's modem answered by itself (S0), not with ATA
    std::size_t ender;
    void (*end)(Exchange&, std::size_t line, std::int64_t now);
    const char* enderSees;
};

void PrintTo(const HandshakeEndingCase& c, std::ostream* os) {
    *os << c.name;
}

void dropDtr(Exchange& e, std::size_t l, std::int64_t t) {
    e.setDtr(l, false, t);
}
void closeDevice(Exchange& e, std::size_t l, std::int64_t t) {
    e.setOpen(l, false, t);
}
void typeKey(Exchange& e, std::size_t l, std::int64_t t) {
    e.receive(l, "x", t);
}

class HandshakeEnding : public ExchangeTest,
                        public ::testing::WithParamInterface<HandshakeEndingCase> {};

TEST_P(HandshakeEnding, TheFarSideGetsNoCarrierAndIsFree) {
    const HandshakeEndingCase& c = GetParam();
    if (c.autoAnswer) {
        send(kBbs, "ATS0=1\r");
        out(kBbs);
        send(kCaller, "ATD5550100\r");
        advance(10);
        ASSERT_EQ(out(kBbs), "\r\nRING\r\n");
    } else {
        ASSERT_NO_FATAL_FAILURE(answerCallerOnBbs());
    }
    advance(kHandshake2400Ms / 2);
    const std::size_t far = c.ender == kBbs ? kCaller : kBbs;
    c.end(exchange, c.ender, now);
    EXPECT_EQ(out(c.ender), c.enderSees);
    EXPECT_EQ(out(far), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(exchange.takeCarrierLost(far));
    EXPECT_FALSE(exchange.takeCarrierLost(c.ender));
    advance(kHandshake2400Ms);
    EXPECT_EQ(out(far), "");
    EXPECT_EQ(out(c.ender), "");
    // The far modem takes commands, and a new call reaches it.
    send(far, "AT\r");
    EXPECT_EQ(out(far), "\r\nOK\r\n");
    send(kThird, far == kBbs ? "ATD5550100\r" : "ATD5550101\r");
    advance(10);
    EXPECT_EQ(out(far), "\r\nRING\r\n");
    EXPECT_EQ(out(kThird), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandshakeEnding,
    ::testing::Values(
        // The dialer gives up (its DELAY ran out) and drops DTR.
        HandshakeEndingCase{"CallerDropsDtr", false, ExchangeTest::kCaller, dropDtr, ""},
        // The BBS's program drops DTR while its modem trains.
        HandshakeEndingCase{"BbsDropsDtr", false, ExchangeTest::kBbs, dropDtr, ""},
        // The caller's terminal program is closed.
        HandshakeEndingCase{"CallerClosesDevice", false, ExchangeTest::kCaller, closeDevice, ""},
        // mgetty or the host ends and closes the line.
        HandshakeEndingCase{"BbsClosesDevice", false, ExchangeTest::kBbs, closeDevice, ""},
        // A key on the calling side (the dialer's lone CR) gives the call up.
        HandshakeEndingCase{"CallerTypesAKey", false, ExchangeTest::kCaller, typeKey,
                            "\r\nNO CARRIER\r\n"},
        // A key on the answering side after ATA.
        HandshakeEndingCase{"BbsTypesAKey", false, ExchangeTest::kBbs, typeKey,
                            "\r\nNO CARRIER\r\n"},
        // A modem that answered by itself waits for its CONNECT too: a key
        // ends the call rather than starting a command.
        HandshakeEndingCase{"BbsTypesAKeyAfterAutoAnswer", true, ExchangeTest::kBbs, typeKey,
                            "\r\nNO CARRIER\r\n"},
        // A modem that answered by itself is off hook: its DTR drop ends
        // the call, as a ringing one's does not.
        HandshakeEndingCase{"BbsDropsDtrAfterAutoAnswer", true, ExchangeTest::kBbs, dropDtr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The handshake takes the place of the unanswered call's time-out: an
// answer just before it still connects, after the whole handshake.
TEST_F(ExchangeTest, AnAnswerJustBeforeTheNoAnswerTimeStillConnects) {
    send(kCaller, "ATD5550100\r");
    advance(kNoAnswerMs - 100);
    out(kBbs);
    send(kBbs, "ATA\r");
    advance(kHandshake2400Ms - 10);
    EXPECT_EQ(out(kCaller), "");
    EXPECT_EQ(out(kBbs), "");
    advance(10);
    EXPECT_EQ(out(kCaller), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(out(kBbs), "\r\nCONNECT 2400\r\n");
}

// Both lines are in a call while their modems train.
TEST_F(ExchangeTest, BothLinesAreBusyDuringTheHandshake) {
    ASSERT_NO_FATAL_FAILURE(answerCallerOnBbs());
    send(kThird, "ATD5550100\r");
    EXPECT_EQ(out(kThird), "\r\nBUSY\r\n");
    send(kThird, "ATD5550101\r");
    EXPECT_EQ(out(kThird), "\r\nBUSY\r\n");
    advance(kHandshake2400Ms);
    EXPECT_EQ(out(kCaller), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(out(kBbs), "\r\nCONNECT 2400\r\n");
}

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
    EXPECT_EQ(exchange.takeEvents(kBbs),
              "ring\nhandshake 3000 ms\nconnect 2400 with 5550101\ndtr low\non hook\n");
    EXPECT_EQ(exchange.takeEvents(kCaller),
              "dial 5550100\nhandshake 3000 ms\nconnect 2400 with 5550100\nno carrier\n");
}

}  // namespace
}  // namespace modemsim

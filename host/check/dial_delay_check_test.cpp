#include "host/check/dial_delay_check.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tools/modemsim/exchange.h"

namespace boardcheck {
namespace {

struct DelayCase {
    const char* what;
    long delay;
    long speed;
    long needed;  // the DELAY the finding asks for; 0: no finding
};

void PrintTo(const DelayCase& c, std::ostream* out) {
    *out << c.what;
}

class DialDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DialDelay, WarnsWhenTheRingsAndTheHandshakeDoNotFit) {
    const DelayCase& c = GetParam();
    std::optional<std::string> finding = dialDelayShortfall(c.delay, c.speed);
    if (c.needed == 0) {
        EXPECT_FALSE(finding) << *finding;
        return;
    }
    ASSERT_TRUE(finding);
    EXPECT_NE(finding->find("DELAY is " + std::to_string(c.delay) + " s"), std::string::npos)
        << *finding;
    EXPECT_NE(finding->find("(set DELAY to " + std::to_string(c.needed) + " or more)"),
              std::string::npos)
        << *finding;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialDelay,
    ::testing::Values(
        // the default 15 s: a person answering ATA at the third ring gets NO
        // CARRIER (12 s of rings, 5 s to answer, 3 s to train)
        DelayCase{"default at 2400", 15, 2400, 20}, DelayCase{"20 at 2400", 20, 2400, 0},
        // 9600 trains in 4.8 s: counted as 5
        DelayCase{"default at 9600", 15, 9600, 22}, DelayCase{"default at 14400", 15, 14400, 23},
        // a V.34 modem's 12 s
        DelayCase{"28 at 33600", 28, 33600, 29}, DelayCase{"29 at 33600", 29, 33600, 0},
        // a 56k modem's 20 s
        DelayCase{"36 at 56000", 36, 56000, 37},
        // the demo board's old 10 s leaves a person no time at any speed
        DelayCase{"10 at 1200", 10, 1200, 20},
        // no speed known: judged at the slowest, so no false alarm
        DelayCase{"unknown speed", 15, 0, 20}, DelayCase{"unknown speed, enough", 20, 0, 0},
        // 0 is no time-out at all: nothing to judge
        DelayCase{"no time-out", 0, 56000, 0},
        // between two training times: 7.5 s at 19200, rounded up
        DelayCase{"24 at 19200", 24, 19200, 25}));

// The rule against the exchange the demo's caller answers on: a person who
// answers at the third ring and takes kAnswerSeconds to type ATA and Enter
// is connected within the least DELAY, and not a second earlier, so the
// rule asks for no more than that person needs, and no less.
class DelayAgainstTheExchange : public ::testing::TestWithParam<long> {};

TEST_P(DelayAgainstTheExchange, ThePersonAtTheThirdRingConnectsWithinTheLeastDelay) {
    const long speed = GetParam();
    modemsim::ExchangeTiming timing;
    timing.ringMs = kRingCycleSeconds * 1000;
    timing.noAnswerMs = 600000;
    modemsim::ModemScript script;
    script.echo = false;
    constexpr std::size_t kBoard = 0, kCaller = 1;
    modemsim::Exchange exchange({{"5550100", script}, {"5550101", script}}, timing);
    for (std::size_t line : {kBoard, kCaller}) {
        exchange.setOpen(line, true, 0);
        exchange.setSpeed(line, speed);
    }
    std::int64_t now = 0;
    exchange.receive(kBoard, "ATDT5550101\r", now);
    int rings = 0;
    std::int64_t answerAt = -1;
    std::int64_t connectedAt = -1;
    for (; now <= 120000 && connectedAt < 0; now += 10) {
        exchange.tick(now);
        const std::string heard = exchange.takeOutput(kCaller);
        for (std::size_t at = heard.find("RING"); at != std::string::npos;
             at = heard.find("RING", at + 1)) {
            if (++rings == 3) {
                answerAt = now + kAnswerSeconds * 1000;
            }
        }
        if (now == answerAt) {
            exchange.receive(kCaller, "ATA\r", now);
        }
        if (exchange.takeOutput(kBoard).find("CONNECT") != std::string::npos) {
            connectedAt = now;
        }
    }
    ASSERT_GE(connectedAt, 0) << "never connected";
    const long least = leastDialDelay(speed);
    EXPECT_LE(connectedAt, least * 1000) << "DELAY " << least << " gives up on the person";
    EXPECT_GT(connectedAt, (least - 1) * 1000) << "the rule asks for more than the person needs";
}

INSTANTIATE_TEST_SUITE_P(Speeds, DelayAgainstTheExchange,
                         ::testing::Values(2400L, 9600L, 14400L, 19200L, 33600L));

TEST(DialDelay, TheFindingNamesItsLineAndTheSpeed) {
    const bbshost::BoardConfigRead read =
        bbshost::readBoardConfig("[zunk]\nTESTFLAGS=V\nDELAY=15\n", "settings.ini");
    ASSERT_TRUE(read.faults.empty());
    Findings findings;
    checkDialDelay(read.config.zunk, 14400, "settings.ini", findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        formatFinding(findings[0]),
        "settings.ini:3: DELAY is 15 s, less than a call-back takes to connect: 12 s of rings "
        "for a caller who answers on the third, 5 s to type ATA and Enter, and 6 s for the "
        "modems to train at 14400 bps; the dialer gives up on a caller who is answering (set "
        "DELAY to 23 or more)");
}

}  // namespace
}  // namespace boardcheck

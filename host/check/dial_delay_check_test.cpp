#include "host/check/dial_delay_check.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Table, DialDelay,
                         ::testing::Values(
                             // the default 15 s fits 2400 bps exactly: 12 s of rings and 3 s
                             DelayCase{"default at 2400", 15, 2400, 0},
                             // and 9600, trained about as fast
                             DelayCase{"default at 9600", 15, 9600, 0},
                             // but is tight above 9600: 6 s to train at 14400
                             DelayCase{"default at 14400", 15, 14400, 18},
                             // a V.34 modem's 12 s
                             DelayCase{"20 at 33600", 20, 33600, 24},
                             DelayCase{"24 at 33600", 24, 33600, 0},
                             // a 56k modem's 20 s
                             DelayCase{"30 at 56000", 30, 56000, 32},
                             // the demo board's old 10 s leaves a person no time at any speed
                             DelayCase{"10 at 1200", 10, 1200, 15},
                             // no speed known: judged at the slowest, so no false alarm
                             DelayCase{"unknown speed", 15, 0, 0},
                             DelayCase{"unknown speed, short", 14, 0, 15},
                             // 0 is no time-out at all: nothing to judge
                             DelayCase{"no time-out", 0, 56000, 0},
                             // between the rows: the fastest row at or below the speed
                             DelayCase{"19200 as 14400", 17, 19200, 18}));

TEST(DialDelay, TheFindingNamesItsLineAndTheSpeed) {
    std::vector<bbshost::IniLine> lines;
    ASSERT_FALSE(bbshost::splitIniLines("[zunk]\nTESTFLAGS=V\nDELAY=15\n", "settings.ini", lines));
    ringcheck::ModuleSettings settings;
    std::snprintf(settings.delay, sizeof settings.delay, "%s", "15");
    Findings findings;
    checkDialDelay(lines, settings, 14400, "settings.ini", findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        formatFinding(findings[0]),
        "settings.ini:3: DELAY is 15 s, less than a call-back takes to connect: 12 s of rings "
        "for a caller who answers on the third, and 6 s for the modems to train at 14400 "
        "bps; the dialer gives up on a caller who is answering (set DELAY to 18 or more)");
}

}  // namespace
}  // namespace boardcheck

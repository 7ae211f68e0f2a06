/*
 * Moves a fake clock by hand to check rounding on both sides of the deadline and the clamping of
 * huge values.
 */
#include "host/session/time_keeper.h"

#include <gtest/gtest.h>

#include <climits>

#include "host/testing/fakes.h"

namespace bbshost {
namespace {

TEST(TimeKeeper, CountsWholeMinutesDownAndBelowZero) {
    testing::FakeClock clock;
    TimeKeeper time(clock, 60);
    EXPECT_EQ(time.minutesLeft(), 60);
    clock.now += 30000;
    EXPECT_EQ(time.minutesLeft(), 59);
    // What the module does to leave the caller exactly five minutes.
    time.adjust(5 - time.minutesLeft());
    EXPECT_EQ(time.minutesLeft(), 5);
    EXPECT_FALSE(time.isOver());
    clock.now += 5 * 60000 + 30000 + 1;  // one millisecond past the end
    EXPECT_TRUE(time.isOver());
    EXPECT_EQ(time.minutesLeft(), -1);
}

TEST(TimeKeeper, AbsurdAdjustmentsSaturate) {
    testing::FakeClock clock;
    TimeKeeper time(clock, 10);
    time.adjust(INT_MAX);
    time.adjust(INT_MAX);
    EXPECT_EQ(time.minutesLeft(), INT_MAX);
    // Two of these would still leave 8 minutes (10 + 2 * INT_MAX + 2 * INT_MIN), as the deadline
    // has not reached its own limit; the third puts it in the past.
    time.adjust(INT_MIN);
    time.adjust(INT_MIN);
    time.adjust(INT_MIN);
    EXPECT_LT(time.minutesLeft(), 0);
    EXPECT_TRUE(time.isOver());
}

}  // namespace
}  // namespace bbshost

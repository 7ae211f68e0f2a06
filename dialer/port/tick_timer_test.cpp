#include "dialer/port/tick_timer.h"

#include <gtest/gtest.h>

#include "dialer/testing/fake_bios_clock.h"

namespace zunkx {
namespace {

using testing::FakeBiosClock;

struct DeadlineCase {
    std::int16_t tenths;
    std::uint32_t ticks;
};

class DeadlineLength : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(DeadlineLength, IsTenthsTimes182Over100) {
    FakeBiosClock clock(1000);
    TickTimer timer(clock);
    EXPECT_EQ(timer.deadlineAfter(GetParam().tenths), 1000u + GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Tenths, DeadlineLength,
                         ::testing::Values(DeadlineCase{0, 0},          // no wait
                                           DeadlineCase{1, 1},          // 1.82 truncated
                                           DeadlineCase{10, 18},        // 1 s
                                           DeadlineCase{20, 36},        // 2 s
                                           DeadlineCase{40, 72},        // 4 s
                                           DeadlineCase{150, 273},      // 15 s
                                           DeadlineCase{32767, 59635},  // no 16-bit overflow
                                           DeadlineCase{-1, 0},         // negative held at 0
                                           DeadlineCase{-32768, 0}));   // most negative

TEST(TickTimer, ReadsCountFromHighAndLowWords) {
    FakeBiosClock clock(0x12345, 0);
    TickTimer timer(clock);
    const TickReading reading = timer.ticksNow();
    EXPECT_EQ(reading.count, 0x12345u);
    EXPECT_FALSE(reading.midnight);
}

TEST(TickTimer, ReadingEqualToDeadlineHasNotPassed) {
    FakeBiosClock clock(500, 0);
    TickTimer timer(clock);
    const std::uint32_t deadline = timer.deadlineAfter(10);  // 518
    clock.advance(17);
    EXPECT_FALSE(timer.deadlinePassed(deadline));  // 517
    clock.advance(1);
    EXPECT_FALSE(timer.deadlinePassed(deadline));  // 518: equal
    clock.advance(1);
    EXPECT_TRUE(timer.deadlinePassed(deadline));  // 519
}

// The clock hears, after each reading, how many ticks on the deadline the
// program waits on passes; a passed deadline is not waited on.
TEST(TickTimer, TellsTheClockHowFarAheadTheDeadlineItWaitsOnPasses) {
    FakeBiosClock clock(500, 0);
    TickTimer timer(clock);
    const std::uint32_t deadline = timer.deadlineAfter(10);  // 518: passes at 519
    clock.advance(5);
    EXPECT_FALSE(timer.deadlinePassed(deadline));
    clock.advance(13);
    EXPECT_FALSE(timer.deadlinePassed(deadline));
    clock.advance(1);
    EXPECT_TRUE(timer.deadlinePassed(deadline));
    // A caller reading the count itself waits on every tick.
    timer.ticksNow();
    EXPECT_EQ(clock.deadlineHints, (std::vector<std::uint32_t>{19, 14, 1, 1}));
}

TEST(TickTimer, DeadlineHintsCountOnAcrossMidnight) {
    FakeBiosClock clock(kTicksPerDay - 5, 0);
    TickTimer timer(clock);
    const std::uint32_t deadline = timer.deadlineAfter(10);  // 13 ticks into the new day
    clock.advance(10);                                       // count 5 of the new day
    EXPECT_FALSE(timer.deadlinePassed(deadline));
    EXPECT_EQ(clock.deadlineHints, (std::vector<std::uint32_t>{19, 9}));
}

TEST(TickTimer, PauseOfOneSecondLasts18To19Ticks) {
    FakeBiosClock clock(7000);
    TickTimer timer(clock);
    timer.pauseTenths(10);
    // Readings at 7000 (deadline 7018), then 7001..7019: the last one passed.
    EXPECT_EQ(clock.elapsed(), 20u);
    EXPECT_EQ(clock.count(), 7020u);
}

TEST(TickTimer, PauseOfZeroEndsOnceTheCountMoves) {
    FakeBiosClock clock(42);
    TickTimer timer(clock);
    timer.pauseTenths(0);
    EXPECT_EQ(clock.readings(), 2);
}

TEST(TickTimer, NegativePauseJustAfterMidnightDoesNotStall) {
    // Unheld, 5 - 18 ticks would wrap to a deadline near 4 billion.
    FakeBiosClock clock(5);
    TickTimer timer(clock);
    timer.pauseTenths(-10);
    EXPECT_EQ(clock.readings(), 2);
}

TEST(TickTimer, MidnightFlagIsReportedOnce) {
    FakeBiosClock clock(kTicksPerDay - 1);
    TickTimer timer(clock);
    EXPECT_FALSE(timer.ticksNow().midnight);
    const TickReading wrapped = timer.ticksNow();
    EXPECT_EQ(wrapped.count, 0u);
    EXPECT_TRUE(wrapped.midnight);
    EXPECT_FALSE(timer.ticksNow().midnight);
}

TEST(TickTimer, DeadlineOnMidnightPassesAtFirstCountAboveZeroAndStaysPassed) {
    FakeBiosClock clock(kTicksPerDay - 100, 0);
    TickTimer timer(clock);
    const std::uint32_t deadline = timer.deadlineAfter(55);  // 100 ticks: exactly midnight
    EXPECT_EQ(deadline, kTicksPerDay);
    clock.advance(99);
    EXPECT_FALSE(timer.deadlinePassed(deadline));  // last tick of the day
    clock.advance(1);
    EXPECT_FALSE(timer.deadlinePassed(deadline));  // count 0, flag set: equal
    clock.advance(1);
    EXPECT_TRUE(timer.deadlinePassed(deadline));  // count 1, no flag any more
    clock.advance(5000);
    EXPECT_TRUE(timer.deadlinePassed(deadline));
}

TEST(TickTimer, DeadlineSetOnTheMidnightReadingKeepsItsLength) {
    FakeBiosClock clock(kTicksPerDay - 1);
    TickTimer timer(clock);
    timer.ticksNow();  // last tick of the day; the next reading reports midnight
    const std::uint64_t before = clock.elapsed();
    timer.pauseTenths(10);
    // The deadline reading plus 19 readings, as on any other tick.
    EXPECT_EQ(clock.elapsed() - before, 20u);
}

TEST(TickTimer, PauseSpanningMidnightKeepsItsLength) {
    FakeBiosClock clock(kTicksPerDay - 10);
    TickTimer timer(clock);
    timer.pauseTenths(150);  // 273 ticks, most of them in the new day
    EXPECT_EQ(clock.elapsed(), 275u);
}

}  // namespace
}  // namespace zunkx

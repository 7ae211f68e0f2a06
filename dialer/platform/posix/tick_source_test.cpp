#include "dialer/platform/posix/tick_source.h"

#include <gtest/gtest.h>

#include "dialer/platform/posix/fake_time_source.h"
#include "dialer/platform/posix/posix_bios_clock.h"

namespace zunkx {
namespace {

using testing::FakeTimeSource;

constexpr std::int64_t kSecond = kNanosPerSecond;

struct TickCase {
    std::int64_t ns;
    std::uint32_t ticks;
};

class TicksAt : public ::testing::TestWithParam<TickCase> {};

TEST_P(TicksAt, FollowsTheBiosRate) {
    EXPECT_EQ(ticksAt(GetParam().ns), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TicksAt,
    ::testing::Values(TickCase{0, 0},                       // midnight
                      TickCase{54'925'000, 0},              // just before the first tick
                      TickCase{54'926'000, 1},              // 86400 s / 1573040 = 54.9254 ms
                      TickCase{3600 * kSecond, 65'543},     // an hour: 65543.33 ticks
                      TickCase{43'200 * kSecond, 786'520},  // noon: half a day
                      TickCase{kNanosPerDay - 1, kBiosTicksPerDay - 1}  // the last nanosecond
                      ));

TEST(TickStart, IsTheFirstNanosecondOfItsTick) {
    for (std::uint32_t tick : {1u, 2u, 17u, 786'520u, kBiosTicksPerDay - 1}) {
        EXPECT_EQ(ticksAt(tickStartNs(tick)), tick);
        EXPECT_EQ(ticksAt(tickStartNs(tick) - 1), tick - 1);
    }
    EXPECT_EQ(tickStartNs(kBiosTicksPerDay), kNanosPerDay);
}

class TickSourceTest : public ::testing::Test {
  protected:
    // Noon, so that counts are large enough to use both words.
    FakeTimeSource time{43'200 * kSecond};
    TickSource ticks{time};
};

TEST_F(TickSourceTest, ReadsTheWallClockOnceThenFollowsTheMonotonicClock) {
    EXPECT_EQ(ticks.read().count, 786'520u);
    // A step of the wall clock (NTP, summer time) must not move the count.
    time.setWall(46'800 * kSecond);
    time.advance(kSecond);
    ticks.noteDriverCall();
    EXPECT_EQ(ticks.read().count, ticksAt(43'201 * kSecond));
    EXPECT_EQ(time.wallReadings, 1);
}

TEST_F(TickSourceTest, PurePauseLoopSleepsToTheNextBoundary) {
    BiosTicks first = ticks.read();
    // A deadline and its first check: no sleep, or every reply line waits.
    EXPECT_EQ(ticks.read().count, first.count);
    ASSERT_TRUE(time.sleeps.empty());
    // The third reading in a row with no driver call: sleep.
    BiosTicks third = ticks.read();
    ASSERT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(third.count, first.count + 1);
    EXPECT_EQ(time.monotonicNs() - 1'000'000'000, tickStartNs(first.count + 1) - 43'200 * kSecond);
    // And on: one sleep every other reading, never a spin.
    for (int i = 0; i < 10; ++i) {
        ticks.read();
    }
    EXPECT_EQ(time.sleeps.size(), 6u);
    EXPECT_EQ(ticks.read().count, first.count + 6);
}

TEST_F(TickSourceTest, DriverCallBetweenReadingsMeansNoSleep) {
    BiosTicks first = ticks.read();
    for (int i = 0; i < 5; ++i) {
        ticks.read();  // a deadline and its check, then a peek
        ticks.noteDriverCall();
        EXPECT_EQ(ticks.read().count, first.count);
    }
    EXPECT_TRUE(time.sleeps.empty());
}

TEST_F(TickSourceTest, MovedTickMeansNoSleep) {
    ticks.read();
    time.advance(60'000'000);
    ticks.read();
    EXPECT_TRUE(time.sleeps.empty());
}

// The monotonic time at which the fake clock's count reaches `tick` of the
// first day (the fixture starts at noon, monotonic 1 s).
std::int64_t monotonicAtTick(std::uint32_t tick) {
    return 1'000'000'000 + tickStartNs(tick) - 43'200 * kSecond;
}

TEST_F(TickSourceTest, APauseSleepsOnceToTheDeadlineTheTimerNoted) {
    BiosTicks first = ticks.read();
    ticks.noteDeadline(19);  // a pause of 1 s: passes 19 ticks on
    ticks.read();
    BiosTicks woken = ticks.read();
    ASSERT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(time.sleeps[0], monotonicAtTick(first.count + 19));
    EXPECT_EQ(woken.count, first.count + 19);
}

TEST_F(TickSourceTest, ADriverCallWaitsToTheEarliestDeadlineNotedBeforeIt) {
    BiosTicks first = ticks.read();
    ticks.noteDeadline(300);
    ticks.noteDeadline(40);
    ticks.noteDeadline(90);
    ticks.noteDriverCall();
    EXPECT_EQ(ticks.wakeNs(), monotonicAtTick(first.count + 40));
    // A call with no deadline noted before it waits one tick, as without hints.
    ticks.read();
    ticks.noteDriverCall();
    EXPECT_EQ(ticks.wakeNs(), ticks.nextBoundaryNs());
}

TEST_F(TickSourceTest, ADeadlineAlreadyBehindStillWaitsToTheNextBoundary) {
    ticks.read();
    ticks.noteDeadline(1);
    time.advance(200'000'000);  // almost four ticks on
    ticks.noteDriverCall();
    EXPECT_EQ(ticks.wakeNs(), ticks.nextBoundaryNs());
}

TEST_F(TickSourceTest, NextBoundaryIsWhereTheCountMovesOn) {
    BiosTicks now = ticks.read();
    std::int64_t boundary = ticks.nextBoundaryNs();
    time.advance(boundary - time.monotonicNs() - 1);
    ticks.noteDriverCall();
    EXPECT_EQ(ticks.read().count, now.count);
    time.advance(1);
    ticks.noteDriverCall();
    EXPECT_EQ(ticks.read().count, now.count + 1);
}

TEST(TickSourceMidnight, FlagIsReportedOnceByTheFirstReadingOfTheNewDay) {
    FakeTimeSource time{kNanosPerDay - 10'000'000};
    TickSource ticks{time};
    BiosTicks before = ticks.read();
    EXPECT_EQ(before.count, kBiosTicksPerDay - 1);
    EXPECT_FALSE(before.midnight);
    time.advance(100'000'000);
    BiosTicks after = ticks.read();
    EXPECT_TRUE(after.midnight);
    EXPECT_EQ(after.count, ticksAt(90'000'000));
    time.advance(100'000'000);
    EXPECT_FALSE(ticks.read().midnight);
}

TEST(TickSourceMidnight, PauseAtTheLastTickSleepsIntoTheNewDay) {
    FakeTimeSource time{kNanosPerDay - 10'000'000};
    TickSource ticks{time};
    ticks.read();
    ticks.read();
    BiosTicks next = ticks.read();  // pure pause: sleeps to midnight
    EXPECT_EQ(next.count, 0u);
    EXPECT_TRUE(next.midnight);
}

TEST(TickSourceMidnight, ADeadlineInTheNewDayIsWaitedForAcrossMidnight) {
    // Three ticks before midnight, a deadline 10 ticks on: tick 7 of the new day.
    FakeTimeSource time{tickStartNs(kBiosTicksPerDay - 3)};
    TickSource ticks{time};
    ticks.read();
    ticks.noteDeadline(10);
    ticks.noteDriverCall();
    const std::int64_t wake = ticks.wakeNs();
    EXPECT_EQ(wake,
              1'000'000'000 + kNanosPerDay + tickStartNs(7) - tickStartNs(kBiosTicksPerDay - 3));
    time.sleepUntil(wake);
    BiosTicks reading = ticks.read();
    EXPECT_TRUE(reading.midnight);
    EXPECT_EQ(reading.count, 7u);
}

TEST(PosixBiosClock, SplitsTheCountIntoCxAndDx) {
    FakeTimeSource time{43'200 * kSecond};
    TickSource ticks{time};
    PosixBiosClock clock{ticks};
    BiosTimeReading r = clock.readTime();
    EXPECT_EQ(r.cx, 0x000Cu);  // 786520 = 0x000C0058
    EXPECT_EQ(r.dx, 0x0058u);
    EXPECT_EQ(r.al, 0u);
}

TEST(PosixBiosClock, ReportsMidnightInAl) {
    FakeTimeSource time{kNanosPerDay - 1};
    TickSource ticks{time};
    PosixBiosClock clock{ticks};
    clock.readTime();
    time.advance(kSecond);
    EXPECT_NE(clock.readTime().al, 0u);
}

}  // namespace
}  // namespace zunkx

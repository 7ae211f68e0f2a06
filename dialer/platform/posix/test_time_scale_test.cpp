#include "dialer/platform/posix/test_time_scale.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "dialer/platform/posix/fake_time_source.h"
#include "dialer/platform/posix/tick_source.h"

namespace zunkx {
namespace {

using testing::CapturingDiagnostics;
using testing::FakeTimeSource;

constexpr std::int64_t kSecond = kNanosPerSecond;

struct ScaleCase {
    const char* value;  // nullptr: unset
    int factor;
    bool noted;
};

class ReadTimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ReadTimeScale, TakesOnlyAWholeNumberUpTo100) {
    const ScaleCase& c = GetParam();
    TimeScale scale = readTimeScale(c.value);
    EXPECT_EQ(scale.factor, c.factor);
    EXPECT_EQ(!scale.note.empty(), c.noted) << scale.note;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTimeScale,
    ::testing::Values(ScaleCase{nullptr, 1, false},                // unset: real time, nothing said
                      ScaleCase{"", 1, false},                     // empty counts as unset
                      ScaleCase{"1", 1, false},                    // real time asked for
                      ScaleCase{"10", 10, true},                   // fast, and said so
                      ScaleCase{"100", 100, true},                 // the largest
                      ScaleCase{"101", 1, true},                   // too large: real time, said why
                      ScaleCase{"99999999999999999999", 1, true},  // no overflow
                      ScaleCase{"0", 1, true},                     // no clock stands still
                      ScaleCase{"-5", 1, true},                    // no sign
                      ScaleCase{"2.5", 1, true},                   // whole numbers only
                      ScaleCase{"10 ", 1, true},                   // nothing after it
                      ScaleCase{"fast", 1, true}));

// The product's dialer: the real clock whatever the variable holds; told
// only when it is set at all.
class IgnoredTimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(IgnoredTimeScale, KeepsTheRealClock) {
    const ScaleCase& c = GetParam();
    TimeScale scale = ignoredTimeScale(c.value);
    EXPECT_EQ(scale.factor, 1);
    EXPECT_EQ(!scale.note.empty(), c.noted) << scale.note;
}

INSTANTIATE_TEST_SUITE_P(Table, IgnoredTimeScale,
                         ::testing::Values(ScaleCase{nullptr, 1, false},  // unset: nothing said
                                           ScaleCase{"", 1, false},       // empty counts as unset
                                           ScaleCase{"1", 1, true},  // set, so told it is not taken
                                           ScaleCase{"100", 1,
                                                     true},  // the tests' largest, not taken
                                           ScaleCase{"x", 1, true}));  // a typo, told the same

TEST(ReadTimeScale, SaysTheClockRunsFastAndForTestsOnly) {
    EXPECT_EQ(readTimeScale("10").note,
              "the clock runs 10 times fast (set by ZUNKX_TEST_TIME_SCALE, for tests only): "
              "every wait is 10 times shorter");
    EXPECT_EQ(readTimeScale("x").note,
              "ZUNKX_TEST_TIME_SCALE is not a whole number from 1 to 100; the clock runs at its "
              "real speed");
}

class ScaledTime : public ::testing::Test {
  protected:
    FakeTimeSource real{5 * kSecond, 7 * kSecond};
    CapturingDiagnostics diagnostics;
};

TEST_F(ScaledTime, RunsFastFromItsFirstReadingAndWaitsTheShorterRealTime) {
    ScaledTimeSource fast(real, readTimeScale("10"), diagnostics);
    EXPECT_EQ(fast.monotonicNs(), 7 * kSecond);
    real.advance(kSecond);
    EXPECT_EQ(fast.monotonicNs(), 17 * kSecond);
    // A sleep of 4 s on the fast clock is 0.4 s of real time.
    fast.sleepUntil(21 * kSecond);
    ASSERT_EQ(real.sleeps.size(), 1u);
    EXPECT_EQ(real.sleeps[0], 8 * kSecond + 400'000'000);
    EXPECT_EQ(fast.monotonicNs(), 21 * kSecond);
    // A wait's deadline likewise; one not reachable in whole nanoseconds
    // rounds up, so the fast clock has passed it on waking.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(fast.waitFor(fds[0], POLLIN, 21 * kSecond + 15), 0);
    close(fds[0]);
    close(fds[1]);
    ASSERT_EQ(real.waits.size(), 1u);
    EXPECT_EQ(real.waits[0], 8 * kSecond + 400'000'002);
    EXPECT_GE(fast.monotonicNs(), 21 * kSecond + 15);
    // A deadline already past waits no real time.
    fast.sleepUntil(kSecond);
    EXPECT_EQ(real.sleeps.back(), 7 * kSecond);
    // The time of day is the real one.
    EXPECT_EQ(fast.localNsSinceMidnight(), 5 * kSecond);
}

TEST_F(ScaledTime, TellsItsNoteOnceAtTheFirstUseAndNotBefore) {
    ScaledTimeSource fast(real, readTimeScale("10"), diagnostics);
    EXPECT_TRUE(diagnostics.notes.empty());
    fast.localNsSinceMidnight();
    fast.monotonicNs();
    fast.sleepUntil(9 * kSecond);
    ASSERT_EQ(diagnostics.notes.size(), 1u);
    EXPECT_EQ(diagnostics.notes[0], readTimeScale("10").note);
}

TEST_F(ScaledTime, UnsetIsTheRealClockUnchanged) {
    ScaledTimeSource same(real, readTimeScale(nullptr), diagnostics);
    EXPECT_EQ(same.monotonicNs(), 7 * kSecond);
    real.advance(3 * kSecond);
    EXPECT_EQ(same.monotonicNs(), 10 * kSecond);
    same.sleepUntil(12 * kSecond + 1);
    EXPECT_EQ(real.sleeps.back(), 12 * kSecond + 1);
    EXPECT_TRUE(diagnostics.notes.empty());
}

// Above it the tick count runs fast too: a 4-second reply wait passes in
// 0.4 s of real time, so the dialogue's own deadlines scale unchanged.
TEST_F(ScaledTime, TicksRunFastForTheDialogueAbove) {
    ScaledTimeSource fast(real, readTimeScale("10"), diagnostics);
    TickSource ticks(fast);
    const std::uint32_t start = ticks.read().count;
    real.advance(400'000'000);
    // 4 s is 72.8 BIOS ticks.
    EXPECT_EQ(ticks.read().count - start, 72u);
}

}  // namespace
}  // namespace zunkx

#pragma once
// A test-only speed-up of the dialer's clock.  The tests that run the real
// dialer against the modem simulator check what it says and sends, not how
// long it waits; ZUNKX_TEST_TIME_SCALE=N (a whole number from 2 to 100)
// makes every wait of the dialer N times shorter, so that such a test does
// not sit through the real pauses and time-outs.  The dialogue above sees
// the same ticks as ever; only the platform's clock runs fast.
//
// A real modem does not speed up: with the variable set, time-outs are too
// short for it.  So only the tests' build of the dialer takes it
// (test-bin/fast-clock/zunkx, built with ZUNKX_TEST_CLOCK); the product
// zunkx that is installed and packaged keeps real time whatever the
// environment says, and tells so when the variable is set
// (ignoredTimeScale), since a BBS started with it in its environment hands
// it on.  The tests' build says on standard error that its clock runs fast,
// and a value that is not a whole number from 1 to 100 is ignored with a
// note: the clock then runs at its real speed.

#include <cstdint>
#include <string>

#include "dialer/platform/posix/diagnostics.h"
#include "dialer/platform/posix/time_source.h"

namespace zunkx {

inline constexpr const char* kTestTimeScaleVariable = "ZUNKX_TEST_TIME_SCALE";
inline constexpr int kLargestTimeScale = 100;

struct TimeScale {
    int factor = 1;    // 1: real time
    std::string note;  // what to tell the user; empty when the variable is unset
};

// The scale the variable's `value` asks for (nullptr: unset): the tests'
// build of the dialer.
TimeScale readTimeScale(const char* value);

// The product's: always the real clock; a note that the variable is not
// taken when it is set at all (`value` not null, not empty).
TimeScale ignoredTimeScale(const char* value);

// `real` with its monotonic time running `factor` times as fast from its
// first reading; waits end when the fast clock reaches their deadline.  The
// time of day is read from `real` unchanged.  Tells `note`, when not empty,
// once, at the first use, so a dialer that never reads its clock (a refused
// command line) says nothing.
class ScaledTimeSource final : public TimeSource {
  public:
    ScaledTimeSource(TimeSource& real, TimeScale scale, Diagnostics& diagnostics);

    std::int64_t monotonicNs() override;
    std::int64_t localNsSinceMidnight() override;
    short waitFor(int fd, short events, std::int64_t untilNs) override;
    void sleepUntil(std::int64_t untilNs) override;

  private:
    void firstUse();
    // The real monotonic time at which the fast clock shows `fastNs`.
    std::int64_t realAt(std::int64_t fastNs);

    TimeSource& real_;
    TimeScale scale_;
    Diagnostics& diagnostics_;
    bool used_ = false;
    std::int64_t originNs_ = 0;  // real and fast time agree here
};

}  // namespace zunkx

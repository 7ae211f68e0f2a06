#pragma once
// A BIOS clock for tests that advances as it is read, so that no test waits
// in real time.  Readings are bounded (tests/support/reading_bound.h): a
// timer that never sees its deadline fails the test instead of spinning.

#include <cstdint>
#include <vector>

#include "dialer/port/bios_clock.h"
#include "tests/support/reading_bound.h"

namespace zunkx::testing {

class FakeBiosClock : public BiosClock {
  public:
    // The first reading shows `start`; each reading moves the count on by
    // `ticksPerReading` for the next one. Passing 1573040 wraps the count
    // and sets the midnight flag, which the next reading reports and clears.
    explicit FakeBiosClock(std::uint32_t start = 0, std::uint32_t ticksPerReading = 1)
        : count_(start % kTicksPerDay), step_(ticksPerReading) {}

    BiosTimeReading readTime() override;
    // Keeps the timer's hints, in order.
    void deadlineAhead(std::uint32_t ticks) override { deadlineHints.push_back(ticks); }
    std::vector<std::uint32_t> deadlineHints;

    // The count the next reading shows.
    std::uint32_t count() const { return count_; }
    // Moves the next reading on by `ticks` at once (midnight rules apply).
    void advance(std::uint32_t ticks);
    void setTicksPerReading(std::uint32_t ticks) { step_ = ticks; }
    int readings() const { return readings_; }
    // Readings past `bound` fail the test (ClockRunaway).
    void setReadingBound(long bound) { bound_.setBound(bound); }
    // Total ticks advanced since construction, across midnight.
    std::uint64_t elapsed() const { return elapsed_; }

  private:
    std::uint32_t count_;
    std::uint32_t step_;
    bool midnightPending_ = false;
    int readings_ = 0;
    test_support::ReadingBound bound_{"the fake BIOS clock"};
    std::uint64_t elapsed_ = 0;
};

}  // namespace zunkx::testing

#pragma once
// The clocks and blocking waits the real driver stands on, behind one
// interface so that the "when to wait" logic runs on a fake clock in tests.

#include <cstdint>

namespace zunkx {

inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
inline constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;

class TimeSource {
  public:
    virtual ~TimeSource() = default;

    // Monotonic time in nanoseconds (CLOCK_MONOTONIC); never steps back.
    virtual std::int64_t monotonicNs() = 0;

    // Local wall-clock time of day in nanoseconds since local midnight,
    // 0 <= result < kNanosPerDay (CLOCK_REALTIME with localtime_r). Read once
    // at start; a clock that cannot be read gives 0.
    virtual std::int64_t localNsSinceMidnight() = 0;

    // Blocks until `fd` reports one of `events` (POLLIN or POLLOUT), a hang-up
    // or an error, or until the monotonic clock reaches `untilNs`, whichever
    // comes first. Answers the poll revents, or 0 when the time ran out.
    // Interrupted waits are resumed; a time already past polls once.
    virtual short waitFor(int fd, short events, std::int64_t untilNs) = 0;

    // Blocks until the monotonic clock reaches `untilNs`; returns at once
    // when that time has passed.
    virtual void sleepUntil(std::int64_t untilNs) = 0;
};

}  // namespace zunkx

/*
 * Holds the time limit as a single deadline on the monotonic clock: the time left is always worked
 * out from now, and an adjustment just moves the deadline.
 */
#include "host/session/time_keeper.h"

#include <limits>

namespace bbshost {

namespace {

constexpr std::int64_t kMinute = 60 * 1000;
// Far enough for any session, small enough that sums never overflow.
constexpr std::int64_t kLimit = std::int64_t{1} << 50;

std::int64_t saturate(std::int64_t value) {
    if (value > kLimit) {
        return kLimit;
    }
    if (value < -kLimit) {
        return -kLimit;
    }
    return value;
}

}  // namespace

TimeKeeper::TimeKeeper(Clock& clock, int minutes)
    : clock_(clock), deadline_(saturate(clock.monotonicMillis() + minutes * kMinute)) {}

int TimeKeeper::minutesLeft() {
    // One millisecond past the deadline gives -(60000 / 60000) = -1, where plain division would
    // give 0.
    std::int64_t left = deadline_ - clock_.monotonicMillis();
    // Round down, also below zero.
    std::int64_t minutes = left >= 0 ? left / kMinute : -((-left + kMinute - 1) / kMinute);
    // A deadline at kLimit is some 18.8 billion minutes away, more than an int holds.
    if (minutes > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (minutes < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(minutes);
}

void TimeKeeper::adjust(int minutes) {
    deadline_ = saturate(deadline_ + minutes * kMinute);
}

}  // namespace bbshost

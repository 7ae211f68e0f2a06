#pragma once
// Deadlines for the harness's bounded waits, on the steady clock, so that
// a wait that polls looks up often and never sleeps past its bound.

#include <algorithm>
#include <chrono>

namespace test_support {

using Clock = std::chrono::steady_clock;

// The moment `seconds` from now (to the millisecond).
inline Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// Milliseconds left to `deadline` for poll(): 0 once it passed, and at most
// `capMillis` so that the wait looks up again after that long.
inline int millisUntil(Clock::time_point deadline, int capMillis) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), capMillis));
}

}  // namespace test_support

/*
 * Scales the real time elapsed since construction for readings, and divides modem-time waits by
 * the same factor.
 */
#include "tools/modemsim/sim_clock.h"

#include <time.h>

namespace modemsim {

std::int64_t realMonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

SimClock::SimClock(int scale) : scale_(scale < 1 ? 1 : scale), originNs_(realMonotonicNs()) {}

std::int64_t SimClock::nowNs() const {
    // At scale 1 this equals the real clock.
    return originNs_ + (realMonotonicNs() - originNs_) * scale_;
}

int SimClock::realWaitMs(std::int64_t modemMs, int capMs) const {
    if (modemMs <= 0) {
        return 0;
    }
    // At scale 4, 5 gives (5 + 3) / 4 = 2; truncating would wake too early.
    const std::int64_t real = (modemMs + scale_ - 1) / scale_;
    // Compared in 64 bits, so the narrowing cast only sees values below capMs.
    return real < capMs ? static_cast<int>(real) : capMs;
}

}  // namespace modemsim

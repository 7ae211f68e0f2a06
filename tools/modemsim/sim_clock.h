#pragma once
// The modem's own clock: CLOCK_MONOTONIC, or with --time-scale N a clock
// that runs N times as fast from the start, so that every ring, handshake,
// guard time and delay takes an Nth of its real time.  Tests that do not
// measure a duration run the modems and the dialer on clocks scaled alike,
// keeping every wait in proportion.

#include <cstdint>

namespace modemsim {

class SimClock {
  public:
    explicit SimClock(int scale = 1);

    // Nanoseconds and milliseconds on the modem's clock.
    std::int64_t nowNs() const;
    std::int64_t nowMs() const { return nowNs() / 1'000'000; }

    // The real milliseconds to wait until the modem's clock has moved on by
    // `modemMs` (rounded up; 0 for a time already past), at most `capMs`.
    int realWaitMs(std::int64_t modemMs, int capMs) const;

  private:
    int scale_;
    std::int64_t originNs_;
};

// The real CLOCK_MONOTONIC in nanoseconds.
std::int64_t realMonotonicNs();

}  // namespace modemsim

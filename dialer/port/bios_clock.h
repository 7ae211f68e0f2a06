#pragma once
// The PC BIOS time-of-day service (interrupt 1Ah, function 00h).

#include <cstdint>

namespace zunkx {

inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;  // 1573040

struct BiosTimeReading {
    std::uint16_t cx = 0;  // high word of the tick count since midnight
    std::uint16_t dx = 0;  // low word
    std::uint8_t al = 0;   // non-zero when midnight passed since the last reading
};

class BiosClock {
  public:
    virtual ~BiosClock() = default;
    // One reading; it clears the midnight flag that it reports.
    virtual BiosTimeReading readTime() = 0;

    // Not a BIOS function: a hint from the tick timer above, right after a
    // reading. A deadline the program is waiting on passes at the first
    // reading whose count is `ticks` (1 or more) past the reading just made.
    // Until then the program can see nothing change but a byte arriving, so
    // a platform may let its waits block until that reading or a byte,
    // instead of waking once a tick. Ignoring the hint is always correct.
    virtual void deadlineAhead(std::uint32_t ticks) { static_cast<void>(ticks); }
};

}  // namespace zunkx

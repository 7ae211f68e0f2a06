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
};

}  // namespace zunkx

/*
 * Keeps a count that moves on when read or advanced and wraps at kTicksPerDay, holding midnight as
 * a flag until a reading takes it.
 */
#include "dialer/testing/fake_bios_clock.h"

namespace zunkx::testing {

BiosTimeReading FakeBiosClock::readTime() {
    bound_.count();
    BiosTimeReading reading;
    reading.cx = static_cast<std::uint16_t>(count_ >> 16);
    reading.dx = static_cast<std::uint16_t>(count_ & 0xFFFF);
    reading.al = midnightPending_ ? 0x01 : 0x00;
    midnightPending_ = false;
    ++readings_;
    // Comes after the flag is cleared, or a midnight crossed by this step would be lost.
    advance(step_);
    return reading;
}

void FakeBiosClock::advance(std::uint32_t ticks) {
    elapsed_ += ticks;
    const std::uint64_t next = std::uint64_t{count_} + ticks;
    if (next >= kTicksPerDay) {
        // Like the BIOS, the flag says that midnight passed, not how often.
        midnightPending_ = true;
    }
    count_ = static_cast<std::uint32_t>(next % kTicksPerDay);
}

}  // namespace zunkx::testing

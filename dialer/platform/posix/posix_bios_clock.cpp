/*
 * Splits the tick count into 16-bit halves: 0x123456 gives CX 0x12 and DX 0x3456.
 */
#include "dialer/platform/posix/posix_bios_clock.h"

namespace zunkx {

BiosTimeReading PosixBiosClock::readTime() {
    BiosTicks t = ticks_.read();
    BiosTimeReading r;
    r.cx = static_cast<std::uint16_t>(t.count >> 16);
    r.dx = static_cast<std::uint16_t>(t.count & 0xFFFFu);
    r.al = t.midnight ? 1 : 0;
    return r;
}

}  // namespace zunkx

#pragma once
// The BIOS time-of-day service (INT 1Ah, 00h) on the tick source.

#include "dialer/platform/posix/tick_source.h"
#include "dialer/port/bios_clock.h"

namespace zunkx {

class PosixBiosClock final : public BiosClock {
  public:
    explicit PosixBiosClock(TickSource& ticks) : ticks_(ticks) {}

    // CX:DX = the tick count, AL = 1 when midnight passed since the previous
    // reading (reported once). May sleep up to one tick; see TickSource::read.
    BiosTimeReading readTime() override;
    // Passed to the tick source: the driver's waits and the clock's pacing
    // may run on to that deadline (TickSource::noteDeadline).
    void deadlineAhead(std::uint32_t ticks) override { ticks_.noteDeadline(ticks); }

  private:
    TickSource& ticks_;
};

}  // namespace zunkx

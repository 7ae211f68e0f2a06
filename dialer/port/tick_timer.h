#pragma once
// The dialer's time base: deadlines and pauses in BIOS ticks (18.2 a second),
// measured in tenths of a second, on the BIOS time-of-day service.

#include <cstdint>

#include "dialer/port/bios_clock.h"

namespace zunkx {

// One reading of the BIOS tick count.
struct TickReading {
    std::uint32_t count = 0;  // ticks since midnight, CX:DX
    bool midnight = false;    // midnight passed since the previous reading
};

class TickTimer {
  public:
    explicit TickTimer(BiosClock& clock) : clock_(clock) {}

    // Reads the BIOS clock once: the tick count (CX high word, DX low word)
    // and whether midnight has passed since the previous reading. A reading
    // that reports midnight also moves this timer's day offset on by one day
    // of ticks, so that deadlines already set keep their length.
    TickReading ticksNow();

    // The deadline `tenths` tenths of a second from now: the current count,
    // plus the day offset, plus tenths * 182 / 100 ticks (signed 32-bit,
    // truncated toward zero). A negative duration is held at 0, so the
    // deadline passes at the first reading after the count has moved on.
    std::uint32_t deadlineAfter(std::int16_t tenths);

    // Reads the clock once; true when the count plus the day offset is
    // greater than the deadline. A count equal to the deadline has not passed.
    bool deadlinePassed(std::uint32_t deadline);

    // deadlineAfter and a deadlinePassed that answers false tell the clock
    // (BiosClock::deadlineAhead) how many ticks after that reading the
    // deadline passes, so the platform need not wake for the ticks between;
    // ticksNow tells it that the next tick counts.

    // Returns once `tenths` tenths of a second have passed (between
    // floor(1.82 * tenths) and that plus one tick), reading the clock only.
    void pauseTenths(std::int16_t tenths);

  private:
    // One reading, as ticksNow, without the hint.
    TickReading readClock();

    BiosClock& clock_;
    // Ticks of the whole days that have passed since this timer first read
    // the clock; added to every count compared or turned into a deadline.
    std::uint32_t dayOffset_ = 0;
};

}  // namespace zunkx

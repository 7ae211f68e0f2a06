#pragma once
// The BIOS tick count on a POSIX clock, and the pacing of the dialer's busy
// loops: 1573040 ticks a day since local midnight, read from the wall clock
// once and then advanced by the monotonic clock, so that a clock step or a
// change of summer time can neither fire nor stall a time-out.
//
// The layer above polls the clock and the driver in tight loops, as a DOS
// program does. Its resolution is one tick, so blocking until the next tick
// boundary costs it nothing it can see, and saves a core:
//   - a reading whose tick has not moved, with no driver call since the
//     previous reading, and the previous reading alike (a pure pause loop),
//     sleeps to the next boundary. One such reading is let through: every
//     line read sets a deadline and checks it before peeking, and sleeping
//     there would delay every reply line by up to a tick;
//   - the driver waits for input until nextBoundaryNs() (see the driver).
// The timer above tells which deadline the program waits on (noteDeadline):
// nothing the program can see by the clock changes before the first reading
// past it, so those sleeps and waits run on to that reading (wakeNs), never
// past it and never short of the next boundary. A silent wait for a modem's
// reply then wakes once, when its time-out passes, instead of 18 times a
// second.

#include <cstdint>

#include "dialer/platform/posix/time_source.h"

namespace zunkx {

inline constexpr std::uint32_t kBiosTicksPerDay = 1'573'040;

// ticks = ns * 19663 / 1080000000000 (1573040 / 86400e9 reduced); the
// product stays below 2^63 for any time within one day.
inline constexpr std::int64_t kTickNumerator = 19'663;
inline constexpr std::int64_t kTickDenominator = 1'080'000'000'000;

// The tick count at `nsSinceMidnight` (0 <= ns < kNanosPerDay).
std::uint32_t ticksAt(std::int64_t nsSinceMidnight);

// The first nanosecond since midnight at which the count is `tick`
// (0 <= tick <= kBiosTicksPerDay; the last gives kNanosPerDay).
std::int64_t tickStartNs(std::uint32_t tick);

struct BiosTicks {
    std::uint32_t count = 0;  // 0 <= count < kBiosTicksPerDay
    bool midnight = false;    // midnight passed since the previous reading
};

class TickSource {
  public:
    explicit TickSource(TimeSource& time) : time_(time) {}

    // One reading of the BIOS clock. The first call reads the wall clock;
    // every later one derives the time from the monotonic clock. The
    // midnight flag is set by the first reading after one or more midnights
    // and cleared by that reading. When this reading and the previous one
    // both found the tick unmoved with no driver call before them, sleeps to
    // the next tick boundary first, so that reading shows a new tick.
    BiosTicks read();

    // The monotonic time (ns) at which the tick after the current one starts.
    std::int64_t nextBoundaryNs();

    // Tells the pacing that the program did something other than read the
    // clock; the next reading will not sleep. The deadlines noted since the
    // previous driver call are the ones this call's waits may run on to.
    void noteDriverCall();

    // A deadline that the program waits on passes at the first reading whose
    // count is `ticks` past the previous reading (0 tells nothing). The
    // earliest of those noted since the last driver call counts.
    void noteDeadline(std::uint32_t ticks);

    // Where a wait of the current driver call may end: the start of the tick
    // at which the earliest deadline noted before the call passes, but no
    // earlier than nextBoundaryNs(); nextBoundaryNs() when none was noted.
    std::int64_t wakeNs();

    TimeSource& time() { return time_; }

  private:
    struct Position {
        std::int64_t day = 0;
        std::uint32_t tick = 0;
        std::int64_t nsInDay = 0;
    };
    Position positionAt(std::int64_t monotonicNs);
    void startIfNeeded();
    // The monotonic time at which the count, counted across days from the
    // start, reaches `tick`, but no earlier than the next boundary; the next
    // boundary for kNoDeadline.
    std::int64_t wakeAt(std::int64_t tick);

    static constexpr std::int64_t kNoDeadline = -1;

    TimeSource& time_;
    bool started_ = false;
    std::int64_t monotonicBase_ = 0;
    std::int64_t wallBase_ = 0;  // ns since local midnight at monotonicBase_
    bool haveReading_ = false;
    bool callSinceReading_ = false;
    int quietReadings_ = 0;  // readings in a row with no call and no new tick
    std::int64_t lastDay_ = 0;
    std::uint32_t lastTick_ = 0;
    // Ticks counted across days from the start, or kNoDeadline: the earliest
    // deadline noted since the last driver call, and the one of the call in
    // progress.
    std::int64_t noted_ = kNoDeadline;
    std::int64_t callDeadline_ = kNoDeadline;
};

}  // namespace zunkx

#include "dialer/platform/posix/tick_source.h"

namespace zunkx {

std::uint32_t ticksAt(std::int64_t nsSinceMidnight) {
    return static_cast<std::uint32_t>(nsSinceMidnight * kTickNumerator / kTickDenominator);
}

std::int64_t tickStartNs(std::uint32_t tick) {
    // Rounded up, so that the count at the result is `tick`, never one less.
    std::int64_t scaled = static_cast<std::int64_t>(tick) * kTickDenominator;
    return (scaled + kTickNumerator - 1) / kTickNumerator;
}

void TickSource::startIfNeeded() {
    if (started_) {
        return;
    }
    started_ = true;
    wallBase_ = time_.localNsSinceMidnight();
    monotonicBase_ = time_.monotonicNs();
}

TickSource::Position TickSource::positionAt(std::int64_t monotonicNs) {
    std::int64_t elapsed = monotonicNs - monotonicBase_;
    if (elapsed < 0) {
        elapsed = 0;
    }
    std::int64_t sinceMidnight = wallBase_ + elapsed;
    Position p;
    p.day = sinceMidnight / kNanosPerDay;
    p.nsInDay = sinceMidnight % kNanosPerDay;
    p.tick = ticksAt(p.nsInDay);
    return p;
}

std::int64_t TickSource::nextBoundaryNs() {
    startIfNeeded();
    std::int64_t now = time_.monotonicNs();
    Position p = positionAt(now);
    return now + (tickStartNs(p.tick + 1) - p.nsInDay);
}

void TickSource::noteDriverCall() {
    callSinceReading_ = true;
    callDeadline_ = noted_;
    noted_ = kNoDeadline;
}

void TickSource::noteDeadline(std::uint32_t ticks) {
    if (ticks == 0 || !haveReading_) {
        return;
    }
    const std::int64_t passes = lastDay_ * kBiosTicksPerDay + lastTick_ + ticks;
    if (noted_ == kNoDeadline || passes < noted_) {
        noted_ = passes;
    }
}

std::int64_t TickSource::wakeAt(std::int64_t tick) {
    const std::int64_t boundary = nextBoundaryNs();
    if (tick == kNoDeadline) {
        return boundary;
    }
    const std::int64_t day = tick / kBiosTicksPerDay;
    const std::int64_t sinceStart =
        day * kNanosPerDay + tickStartNs(static_cast<std::uint32_t>(tick % kBiosTicksPerDay)) -
        wallBase_;
    const std::int64_t at = monotonicBase_ + sinceStart;
    return at > boundary ? at : boundary;
}

std::int64_t TickSource::wakeNs() {
    startIfNeeded();
    return wakeAt(callDeadline_);
}

BiosTicks TickSource::read() {
    startIfNeeded();
    std::int64_t now = time_.monotonicNs();
    Position p = positionAt(now);
    // A pure pause loop: nothing can change before the next tick. Two
    // readings in a row are allowed without sleeping, because setting a
    // deadline and checking it once precede every read of a reply line.
    const bool quiet =
        haveReading_ && !callSinceReading_ && p.day == lastDay_ && p.tick == lastTick_;
    quietReadings_ = quiet ? quietReadings_ + 1 : 0;
    if (quietReadings_ >= 2) {
        // The pause's own deadline, noted by the timer, ends the sleep.
        time_.sleepUntil(wakeAt(noted_));
        now = time_.monotonicNs();
        p = positionAt(now);
        quietReadings_ = 0;
    }
    BiosTicks reading;
    reading.count = p.tick;
    reading.midnight = p.day != lastDay_;
    lastDay_ = p.day;
    lastTick_ = p.tick;
    haveReading_ = true;
    callSinceReading_ = false;
    return reading;
}

}  // namespace zunkx

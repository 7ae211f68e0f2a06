/*
 * Makes a dialer's monotonic clock run up to 100 times fast by wrapping another time source. A
 * setting's text is parsed into a factor and a note; the wrapper then scales elapsed time on
 * readings and converts deadlines back to real time for waits. Both directions measure from one
 * origin, so firstUse() must run before either.
 */
#include "dialer/platform/posix/test_time_scale.h"

#include <utility>

namespace zunkx {

TimeScale readTimeScale(const char* value) {
    TimeScale scale;
    if (value == nullptr || value[0] == '\0') {
        return scale;
    }
    int factor = 0;
    bool whole = true;
    for (const char* c = value; *c != '\0' && whole; ++c) {
        // The bound tests the digits before this one, so 99999 stops at its fourth digit, long
        // before int overflows; 101 passes here and fails the range check below.
        whole = *c >= '0' && *c <= '9' && factor <= kLargestTimeScale;
        factor = factor * 10 + (*c - '0');
    }
    if (!whole || factor < 1 || factor > kLargestTimeScale) {
        scale.note = std::string(kTestTimeScaleVariable) +
                     " is not a whole number from 1 to 100; the clock runs at its real speed";
        return scale;
    }
    scale.factor = factor;
    if (factor > 1) {
        scale.note = "the clock runs " + std::to_string(factor) + " times fast (set by " +
                     kTestTimeScaleVariable + ", for tests only): every wait is " +
                     std::to_string(factor) + " times shorter";
    }
    return scale;
}

TimeScale ignoredTimeScale(const char* value) {
    TimeScale scale;
    if (value != nullptr && value[0] != '\0') {
        scale.note = std::string(kTestTimeScaleVariable) +
                     " is set but not taken: this dialer keeps real time (only the tests' build "
                     "of the dialer runs fast)";
    }
    return scale;
}

ScaledTimeSource::ScaledTimeSource(TimeSource& real, TimeScale scale, Diagnostics& diagnostics)
    : real_(real), scale_(std::move(scale)), diagnostics_(diagnostics) {}

void ScaledTimeSource::firstUse() {
    if (used_) {
        return;
    }
    used_ = true;
    originNs_ = real_.monotonicNs();
    if (!scale_.note.empty()) {
        diagnostics_.note(scale_.note);
    }
}

// With factor 10, a deadline 15 ns past the origin becomes (15 + 9) / 10 = 2 real ns, when the
// fast clock shows 20.
std::int64_t ScaledTimeSource::realAt(std::int64_t fastNs) {
    const std::int64_t ahead = fastNs - originNs_;
    if (ahead <= 0) {
        return originNs_;
    }
    // Rounded up, so that the fast clock has reached the deadline on waking.
    return originNs_ + (ahead + scale_.factor - 1) / scale_.factor;
}

std::int64_t ScaledTimeSource::monotonicNs() {
    firstUse();
    return originNs_ + (real_.monotonicNs() - originNs_) * scale_.factor;
}

std::int64_t ScaledTimeSource::localNsSinceMidnight() {
    firstUse();
    // Left unscaled, yet tick counts still run fast: TickSource reads this once and then adds
    // monotonic time.
    return real_.localNsSinceMidnight();
}

short ScaledTimeSource::waitFor(int fd, short events, std::int64_t untilNs) {
    firstUse();
    return real_.waitFor(fd, events, realAt(untilNs));
}

void ScaledTimeSource::sleepUntil(std::int64_t untilNs) {
    firstUse();
    real_.sleepUntil(realAt(untilNs));
}

}  // namespace zunkx

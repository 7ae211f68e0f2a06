// The dialer's time source as a plain busy loop: the same clocks as the real
// one, but every wait spins on the clock and polls without blocking, as the
// DOS program's polling loops do.  Linked into zunkx-busyloop in place of
// the real time source, only to measure what blocking saves.

#include <poll.h>
#include <time.h>

#include "dialer/platform/posix/system_time_source.h"

namespace zunkx {

std::int64_t SystemTimeSource::monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

std::int64_t SystemTimeSource::localNsSinceMidnight() {
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) {
        return 0;
    }
    tm local{};
    const time_t seconds = ts.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    const std::int64_t ns =
        (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
            kNanosPerSecond +
        ts.tv_nsec;
    return ns < 0 ? 0 : (ns >= kNanosPerDay ? kNanosPerDay - 1 : ns);
}

short SystemTimeSource::waitFor(int fd, short events, std::int64_t untilNs) {
    for (;;) {
        pollfd pfd{fd, events, 0};
        if (::poll(&pfd, 1, 0) > 0) {
            return pfd.revents;
        }
        if (monotonicNs() >= untilNs) {
            return 0;
        }
    }
}

void SystemTimeSource::sleepUntil(std::int64_t untilNs) {
    while (monotonicNs() < untilNs) {
    }
}

}  // namespace zunkx

/*
 * Reads the POSIX clocks and blocks on them, with times carried as 64-bit nanosecond counts. Both
 * waits take an end time on the monotonic clock rather than a length, so a signal that interrupts
 * them cannot stretch the total. No state is kept between calls.
 */
#include "dialer/platform/posix/system_time_source.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

namespace zunkx {

namespace {

timespec toTimespec(std::int64_t ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / kNanosPerSecond);
    ts.tv_nsec = static_cast<long>(ns % kNanosPerSecond);
    return ts;
}

}  // namespace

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
    time_t seconds = ts.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    std::int64_t ns =
        (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
            kNanosPerSecond +
        ts.tv_nsec;
    // A leap second (tm_sec 60) must not reach the next day.
    if (ns >= kNanosPerDay) {
        ns = kNanosPerDay - 1;
    }
    return ns < 0 ? 0 : ns;
}

short SystemTimeSource::waitFor(int fd, short events, std::int64_t untilNs) {
    for (;;) {
        // Worked out again on each pass, because ppoll takes a length: after EINTR only the
        // remainder may be waited. A negative length would make ppoll fail with EINVAL, which
        // would come back as POLLERR.
        std::int64_t left = untilNs - monotonicNs();
        if (left < 0) {
            left = 0;
        }
        pollfd pfd{fd, events, 0};
        timespec timeout = toTimespec(left);
        int n = ppoll(&pfd, 1, &timeout, nullptr);
        if (n > 0) {
            return pfd.revents;
        }
        if (n == 0) {
            return 0;
        }
        if (errno != EINTR) {
            // A descriptor that cannot be polled counts as an error on it.
            return POLLERR;
        }
    }
}

void SystemTimeSource::sleepUntil(std::int64_t untilNs) {
    timespec until = toTimespec(untilNs < 0 ? 0 : untilNs);
    // clock_nanosleep returns its error number instead of setting errno. The end time is absolute,
    // so a restart needs no new calculation.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace zunkx

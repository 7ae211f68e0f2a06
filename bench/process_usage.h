#pragma once
// What the wait figures read of a running process: its CPU time and its
// context switches (each one a wakeup), from /proc, and the clock the
// windows are measured on.

#include <sys/types.h>

#include <cstdint>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds.
std::int64_t monotonicNs();
// Sleeps `ns` nanoseconds, resuming after a signal.
void sleepNs(std::int64_t ns);

struct ProcessUsage {
    std::int64_t at = 0;      // monotonicNs() when read
    std::int64_t cpuNs = -1;  // /proc/PID/schedstat; -1 when unreadable
    long switches = -1;       // voluntary + involuntary; -1 when unreadable
};

// The usage of `pid` now.
ProcessUsage processUsage(pid_t pid);

}  // namespace bench

/*
 * Pairs a monotonic timestamp with counters read from /proc, so a caller can subtract two readings
 * and divide by the time between them.
 */
#include "bench/process_usage.h"

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleepNs(std::int64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    // An interrupted nanosleep stores the time left back into ts, so each retry sleeps only the
    // remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

ProcessUsage processUsage(pid_t pid) {
    ProcessUsage usage;
    usage.at = monotonicNs();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    if (stat >> ns) {
        usage.cpuNs = ns;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long total = 0;
    int found = 0;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
            total += std::atol(line.substr(line.find(':') + 1).c_str());
            ++found;
        }
    }
    // Both counters must turn up; a vanished process leaves -1 rather than a total that is too
    // low.
    if (found == 2) {
        usage.switches = total;
    }
    return usage;
}

}  // namespace bench

// Prints the dialer's deadline and pause lengths in BIOS ticks for a few
// durations, next to the figures they must match, on the fake BIOS clock
// (one tick per reading), so the run takes no real time.  Exit status 1 when
// any figure differs.

#include <cstdint>
#include <cstdio>

#include "dialer/port/tick_timer.h"
#include "dialer/testing/fake_bios_clock.h"

namespace {

struct Row {
    std::int16_t tenths;
    std::uint32_t expectedTicks;
};

constexpr Row kRows[] = {{0, 0}, {10, 18}, {20, 36}, {40, 72}, {150, 273}};

// Ticks from the reading that set the deadline to the deadline, and ticks
// the pause took (from its first reading to the one that saw it passed).
struct Measured {
    std::uint32_t deadlineTicks;
    std::uint64_t pauseTicks;
};

Measured measure(std::int16_t tenths, std::uint32_t start) {
    zunkx::testing::FakeBiosClock clock(start, 1);
    zunkx::TickTimer timer(clock);
    const std::uint32_t deadline = timer.deadlineAfter(tenths);
    Measured m{};
    m.deadlineTicks = deadline - start;
    zunkx::testing::FakeBiosClock pauseClock(start, 1);
    zunkx::TickTimer pauseTimer(pauseClock);
    pauseTimer.pauseTenths(tenths);
    // The last reading made shows the count one step before pauseClock's.
    m.pauseTicks = pauseClock.elapsed() - 1;
    return m;
}

}  // namespace

int main() {
    int mismatches = 0;
    std::printf("tenths  expected  deadline  pause  pause across midnight  match\n");
    for (const Row& row : kRows) {
        const Measured day = measure(row.tenths, 1000);
        const Measured midnight = measure(row.tenths, zunkx::kTicksPerDay - 100);
        // A pause ends at the first reading past the deadline: one tick on.
        const bool match = day.deadlineTicks == row.expectedTicks &&
                           day.pauseTicks == row.expectedTicks + 1 &&
                           midnight.pauseTicks == day.pauseTicks;
        mismatches += match ? 0 : 1;
        std::printf("%6d  %8u  %8u  %5llu  %21llu  %s\n", row.tenths, row.expectedTicks,
                    day.deadlineTicks, static_cast<unsigned long long>(day.pauseTicks),
                    static_cast<unsigned long long>(midnight.pauseTicks), match ? "yes" : "NO");
    }
    std::printf(
        "(a pause of n tenths ends at the first reading past its deadline: "
        "deadline + 1 tick on a clock read once a tick)\n");
    return mismatches == 0 ? 0 : 1;
}

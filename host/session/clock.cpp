/*
 * Reads the system clocks afresh on each call, keeping no state, and renders a given time as
 * fixed-width local text.
 */
#include "host/session/clock.h"

namespace bbshost {

std::int64_t SystemClock::monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2345; the remainder is dropped.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::time_t SystemClock::wallTime() {
    return std::time(nullptr);
}

std::string formatLocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace bbshost

/*
 * Joins seconds and nanoseconds into milliseconds, rounding down: 2 s and 1'999'999 ns give 2001.
 */
#include "host/process/monotonic_time.h"

#include <time.h>

namespace bbshost {

std::int64_t monotonicMillis() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

}  // namespace bbshost

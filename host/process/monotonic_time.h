#pragma once
// The monotonic clock in milliseconds, for the bounds of the host's own
// waits on its lines (a wall-clock step must not stretch or cut them).

#include <cstdint>

namespace bbshost {

std::int64_t monotonicMillis();

}  // namespace bbshost

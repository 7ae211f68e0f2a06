#pragma once
// The call-back code: the classic C runtime generator
// (state = state * 214013 + 2531011, value = bits 16 to 30 of the state),
// seeded with the low 16 bits of the time in seconds.  Runs started within
// the same second get the same code; seeds repeat every 65536 seconds.

#include <cstdint>

namespace ringcheck {

// The generator's first value, 0 to 32767, after seeding with `seed`.
std::uint16_t firstRandomValue(std::uint16_t seed);

// The code for a run started at `seconds`.
std::uint16_t callbackCodeForSeconds(long long seconds);

}  // namespace ringcheck

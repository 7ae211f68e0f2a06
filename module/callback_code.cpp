#include "module/callback_code.h"

namespace ringcheck {

// The classic C runtime generator, so codes come out as the original's did
// (docs/behaviour-module.md).
std::uint16_t firstRandomValue(std::uint16_t seed) {
    std::uint32_t state = seed;
    state = state * 214013u + 2531011u;
    return static_cast<std::uint16_t>((state >> 16) & 0x7FFFu);
}

std::uint16_t callbackCodeForSeconds(long long seconds) {
    return firstRandomValue(static_cast<std::uint16_t>(static_cast<unsigned long long>(seconds)));
}

}  // namespace ringcheck

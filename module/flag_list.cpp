/*
 * Maps flag characters to bits of a 32-bit mask; testing, setting and clearing lists all go
 * through flagBit.
 */
#include "module/flag_list.h"

#include "module/ascii_case.h"

namespace ringcheck {

std::uint32_t flagBit(char c) {
    const int upper = static_cast<unsigned char>(toUpperAscii(c));
    // Digits carry on after the letters: 'Z' gives 90 - 64 = 26, '1' gives 49 - 22 = 27.
    const int n = (upper >= '0' && upper <= '9') ? upper - 22 : upper - 64;
    // Keeps the shift within 0 to 31; outside that it would be undefined.
    if (n < 1 || n > 32) {
        return 0;
    }
    return std::uint32_t{1} << (32 - n);
}

bool holdsAllFlags(std::uint32_t flags, const char* list) {
    int held = 0;
    int length = 0;
    for (; list[length] != '\0'; ++length) {
        const std::uint32_t bit = flagBit(list[length]);
        if (bit != 0 && (flags & bit) != 0) {
            ++held;
        }
    }
    // A character without a bit raises only length, so "A7" reaches at most 1 of 2.
    return held == length;
}

void setFlagList(std::uint32_t& flags, const char* list) {
    for (; *list != '\0'; ++list) {
        flags |= flagBit(*list);
    }
}

void clearFlagList(std::uint32_t& flags, const char* list) {
    for (; *list != '\0'; ++list) {
        flags &= ~flagBit(*list);
    }
}

}  // namespace ringcheck

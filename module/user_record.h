#pragma once
// The caller's record as the module sees it.  Every other field of the
// host's user file belongs to the host and never passes through here.

#include <cstdint>

namespace ringcheck {

// Room for each text field, terminator included.  Matches the module's own
// 80-byte name and number buffers, so copying a field never cuts it.
inline constexpr int kUserTextSize = 80;

struct UserRecord {
    char name[kUserTextSize] = {};
    std::uint16_t level = 0;
    // Flag A is bit 31, flag 6 is bit 0.
    std::uint32_t flags = 0;
    char voiceNumber[kUserTextSize] = {};
    char dataNumber[kUserTextSize] = {};
};

}  // namespace ringcheck

#pragma once
// How long two modems train after the answer before both report CONNECT:
// by the speed they settle on, or one fixed time for every call.

#include <optional>

namespace modemsim {

// The time a handshake takes at `bps`, in milliseconds: about 3 s at 2400,
// 6 s at 14400, 12 s at 33600 and 20 s at 56000, in a straight line
// between two of these points (rounded down to the millisecond), 3 s below
// 2400 and 20 s above 56000.
int handshakeMsForSpeed(long bps);

struct Handshake {
    // Empty: by the speed (above); else this many milliseconds at every
    // speed, 0 for none (CONNECT the moment the modem answers).
    std::optional<int> fixedMs;

    int msAt(long bps) const { return fixedMs ? *fixedMs : handshakeMsForSpeed(bps); }
};

}  // namespace modemsim

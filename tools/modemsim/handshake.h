#pragma once
// How long the simulated modems train after the answer before both report
// CONNECT: by the speed they settle on (modem/training_time.h), or one
// fixed time for every call.

#include <optional>

#include "modem/training_time.h"

namespace modemsim {

struct Handshake {
    // Empty: by the speed; else this many milliseconds at every
    // speed, 0 for none (CONNECT the moment the modem answers).
    std::optional<int> fixedMs;

    int msAt(long bps) const { return fixedMs ? *fixedMs : modem::handshakeMsForSpeed(bps); }
};

}  // namespace modemsim

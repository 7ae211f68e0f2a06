#pragma once
// DELAY (the dialer's seconds to wait for "CONNECT", per dial attempt)
// against the time a call-back takes to connect: the caller lets the
// phone ring before answering, then the two modems train.  Too short a
// DELAY gives up on a caller who is answering, and the second attempt
// rings while they type at their modem.
//
// The rule: DELAY must leave kRingCycles ring cycles of 6 s (North
// America's cadence: the caller answers on the third ring, 12 s after the
// first) plus the handshake at the board's speed, taken from the table
// below for the fastest speed in it at or below the board's (one that is
// unknown counts as the slowest).  A DELAY of 0 (no time-out) or one that
// is no number (reported by setting_sense_check.h) is not judged.

#include <optional>
#include <string>
#include <vector>

#include "host/board/ini_text.h"
#include "host/check/finding.h"
#include "module/module_settings.h"

namespace boardcheck {

inline constexpr int kRingCycles = 2;
inline constexpr int kRingCycleSeconds = 6;

// Seconds two modems take to train at `bitsPerSecond` (0: unknown).
int handshakeSeconds(long bitsPerSecond);

// The finding's text when `delay` seconds are too few at `speed` (0 when
// unknown), else nothing.
std::optional<std::string> dialDelayShortfall(long delay, long speed);

// Adds the finding for the DELAY of `effective` at `speed`, with its line.
void checkDialDelay(const std::vector<bbshost::IniLine>& lines, ringcheck::ModuleSettings effective,
                    long speed, const std::string& fileName, Findings& findings);

}  // namespace boardcheck

#pragma once
// DELAY (the dialer's seconds to wait for "CONNECT", per dial attempt)
// against the time a call-back takes to connect when a person answers it:
// the phone rings, the caller answers at their modem by typing ATA and
// Enter, then the two modems train.  Too short a DELAY gives up on a
// caller who is answering, and the second attempt rings while they type.
//
// The rule, the demo's own story (./demo --line, whose caller answers at
// this pace): kRingCycles ring cycles of kRingCycleSeconds (North
// America's cadence, the exchange's --ring-ms 6000: the caller answers on
// the third ring, 12 s after the first), kAnswerSeconds to type ATA and
// Enter, and the handshake at the board's speed, by the training times the
// modem simulator gives real modems (modem/training_time.h), in whole
// seconds.  A speed that is unknown counts as the slowest.  DELAY is
// judged as the dialer uses it (dialerWaitSeconds: 0 or less waits 60 s),
// at the speed it sets (dialerLineSpeed: 2400 for one it does not know).

#include <optional>
#include <string>
#include <vector>

#include "host/check/finding.h"
#include "host/config/board_config.h"
#include "module/module_settings.h"

namespace boardcheck {

inline constexpr int kRingCycles = 2;
inline constexpr int kRingCycleSeconds = 6;
// From the third ring to the Enter after ATA: a second to turn to the
// terminal, about a second a key.
inline constexpr int kAnswerSeconds = 5;

// The speed the dialer sets for a speed: bbshost::dialerLineSpeed
// (host/config/host_settings.h).
using bbshost::dialerLineSpeed;

// The seconds the dialer waits for "CONNECT" with DELAY `delay` as it reads
// it: 0 or less has it wait 60 s (about the longest a Hayes modem waits for
// carrier), more than 3276 is held at 3276 (dialer/dialer_main.cpp).
long dialerWaitSeconds(long delay);

// Whole seconds two modems take to train at `bitsPerSecond` (0: unknown).
int handshakeSeconds(long bitsPerSecond);

// The least DELAY at `speed` (0 when unknown).
long leastDialDelay(long speed);

// The finding's text when `delay` seconds are too few at `speed` (0 when
// unknown), else nothing.
std::optional<std::string> dialDelayShortfall(long delay, long speed);

// Adds the finding for the DELAY of `effective` as the dialer will use it
// (dialerWaitSeconds) at `speed`, with its line.
void checkDialDelay(const bbshost::ModuleSettingsRead& zunk, long speed,
                    const std::string& fileName, Findings& findings);

}  // namespace boardcheck

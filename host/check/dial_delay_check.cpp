/*
 * Works out whether DELAY leaves a person time to answer a call-back: the setting is turned into
 * the seconds the dialer would wait, the least workable wait is added up from rings, typing and
 * modem training, and a finding is made when the first falls short of the second.
 */
#include "host/check/dial_delay_check.h"

#include <cstdint>

#include "host/check/setting_sense_check.h"
#include "modem/training_time.h"
#include "module/decimal_value.h"

namespace boardcheck {

long dialerWaitSeconds(long delay) {
    // The dialer's own bounds, kept in step with dialer/dialer_main.cpp
    // (the host shares no code with the dialer's dialogue).
    constexpr long kUnboundedDialSeconds = 60;
    constexpr long kLongestDialSeconds = 3276;
    if (delay <= 0) {
        return kUnboundedDialSeconds;
    }
    return delay > kLongestDialSeconds ? kLongestDialSeconds : delay;
}

int handshakeSeconds(long bitsPerSecond) {
    // Rounded up: a DELAY that ends within the last second still gives up.
    return (modem::handshakeMsForSpeed(bitsPerSecond) + 999) / 1000;
}

// At 14400 bps this is 12 s of rings, 5 s to answer and 6 s to train: 23.
long leastDialDelay(long speed) {
    return kRingCycles * kRingCycleSeconds + kAnswerSeconds + handshakeSeconds(speed);
}

std::optional<std::string> dialDelayShortfall(long delay, long speed) {
    const long needed = leastDialDelay(speed);
    // A wait equal to the need is enough: at 2400 bps 20 passes and 19 does not.
    if (delay <= 0 || delay >= needed) {
        return std::nullopt;
    }
    const std::string at =
        speed > 0 ? std::to_string(speed) + " bps" : "2400 bps (the board's speed is not known)";
    return "DELAY is " + std::to_string(delay) + " s, less than a call-back takes to connect: " +
           std::to_string(kRingCycles * kRingCycleSeconds) +
           " s of rings for a caller who answers on the third, " + std::to_string(kAnswerSeconds) +
           " s to type ATA and Enter, and " + std::to_string(handshakeSeconds(speed)) +
           " s for the modems to train at " + at +
           "; the dialer gives up on a caller who is answering (set DELAY to " +
           std::to_string(needed) + " or more)";
}

void checkDialDelay(const bbshost::ModuleSettingsRead& zunk, long speed,
                    const std::string& fileName, Findings& findings) {
    const char* value = zunk.effective.delay;
    // The dialer's own reading of it.
    const auto delay = static_cast<std::int16_t>(ringcheck::decimalValue16(value));
    // The signed 16-bit reading counts here: 40000 would turn into -25536, which dialerWaitSeconds
    // takes as 60 s.
    if (auto shortfall = dialDelayShortfall(dialerWaitSeconds(delay), speed)) {
        findings.push_back({fileName, zunk.lineOf(ringcheck::Setting::kDelay), *shortfall});
    }
}

}  // namespace boardcheck

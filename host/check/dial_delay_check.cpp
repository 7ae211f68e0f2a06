/*
 * Works out how long a call-back needs to connect, as ring time plus the modems' training time at
 * a given speed, and reports a DELAY shorter than that. checkDialDelay() reads the setting and
 * finds its line; dialDelayShortfall() judges the numbers and writes the text.
 */
#include "host/check/dial_delay_check.h"

#include <cstdint>

#include "host/check/setting_sense_check.h"
#include "module/decimal_value.h"

namespace boardcheck {

namespace {

// Measured training times of real modems, slowest first.
struct Handshake {
    long speed;
    int seconds;
};
constexpr Handshake kHandshakes[] = {{0, 3}, {2400, 3}, {14400, 6}, {33600, 12}, {56000, 20}};

}  // namespace

// The last row that fits wins, so the table must stay in rising order of speed. 19200 passes the
// rows 0, 2400 and 14400 and gives 6 s; the row for 0 covers an unknown speed.
int handshakeSeconds(long bitsPerSecond) {
    int seconds = kHandshakes[0].seconds;
    for (const Handshake& row : kHandshakes) {
        if (row.speed <= bitsPerSecond) {
            seconds = row.seconds;
        }
    }
    return seconds;
}

std::optional<std::string> dialDelayShortfall(long delay, long speed) {
    const int rings = kRingCycles * kRingCycleSeconds;
    const int handshake = handshakeSeconds(speed);
    const long needed = rings + handshake;
    // A DELAY equal to the need is enough: 15 fits 12 + 3 at 2400 bps.
    if (delay <= 0 || delay >= needed) {
        return std::nullopt;
    }
    const std::string at =
        speed > 0 ? std::to_string(speed) + " bps" : "2400 bps (the board's speed is not known)";
    return "DELAY is " + std::to_string(delay) +
           " s, less than a call-back takes to connect: " + std::to_string(rings) +
           " s of rings for a caller who answers on the third, and " + std::to_string(handshake) +
           " s for the modems to train at " + at +
           "; the dialer gives up on a caller who is answering (set DELAY to " +
           std::to_string(needed) + " or more)";
}

void checkDialDelay(const std::vector<bbshost::IniLine>& lines, ringcheck::ModuleSettings effective,
                    long speed, const std::string& fileName, Findings& findings) {
    const char* key = ringcheck::settingField(ringcheck::Setting::kDelay).key;
    const char* value = ringcheck::settingField(ringcheck::Setting::kDelay).buffer(effective);
    // The dialer's own reading of it.
    const auto delay = static_cast<std::int16_t>(ringcheck::decimalValue16(value));
    // A value above 32767 has turned negative in the cast, 40000 into -25536, and so counts as not
    // to be judged, like 0.
    if (auto shortfall = dialDelayShortfall(delay, speed)) {
        findings.push_back({fileName, lineOfSetting(lines, key), *shortfall});
    }
}

}  // namespace boardcheck

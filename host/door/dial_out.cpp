#include "host/door/dial_out.h"

#include "host/board/whole_number.h"

namespace bbshost::door {

namespace {

// The command line's value, else the setting's; false with `error` when the
// setting is no number in range.
bool pick(std::optional<long> given, const SettingsFile& settings, const char* key,
          const char* what, long low, long high, std::optional<long>& value, std::string& error) {
    if (given) {
        value = given;
    } else if (const std::string* text = findSetting(settings, kHostSettings, key)) {
        long parsed = 0;
        if (!parseWholeNumber(*text, kMostDigits, high, parsed) || parsed < low) {
            error = std::string("settings.ini: [") + kHostSettings + "] " + key +
                    " wants a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not \"" + *text + "\"";
            return false;
        }
        value = parsed;
    }
    if (value && (*value < low || *value > high)) {
        error = std::string("the dial-out ") + what + " wants a whole number from " +
                std::to_string(low) + " to " + std::to_string(high) + ", not " +
                std::to_string(*value);
        return false;
    }
    return true;
}

}  // namespace

std::string fossilVariable(int port) {
    return "FOSSIL_PORT" + std::to_string(port - 1);
}

std::string deviceWithoutRate(const std::string& value) {
    std::size_t at = value.rfind('@');
    return at == std::string::npos ? value : value.substr(0, at);
}

std::optional<std::string> chooseDialOutLine(
    std::optional<long> port, std::optional<long> speed, const SettingsFile& settings,
    const std::function<const char*(const char*)>& environment, DialOutLine& line) {
    std::string error;
    std::optional<long> chosenPort;
    std::optional<long> chosenSpeed;
    if (!pick(port, settings, "DIALOUTPORT", "port", 1, 255, chosenPort, error) ||
        !pick(speed, settings, "DIALOUTSPEED", "speed", 0, 32767, chosenSpeed, error)) {
        return error;
    }
    DialOutLine chosen;
    chosen.port = chosenPort ? static_cast<int>(*chosenPort) : 1;
    chosen.speed = chosenSpeed ? *chosenSpeed : 0;
    if (chosenPort && !chosenSpeed) {
        // Half a line is a mistake, not a wish for the local console.
        return "the dial-out modem on port " + std::to_string(chosen.port) +
               " has no speed: give --speed BPS or [" + kHostSettings + "] DIALOUTSPEED";
    }
    if (chosen.configured()) {
        const std::string* device = findSetting(settings, kHostSettings, "DIALOUTDEVICE");
        if (device != nullptr && !device->empty()) {
            chosen.deviceSetting = *device;
            chosen.device = deviceWithoutRate(*device);
        } else if (const char* value = environment(fossilVariable(chosen.port).c_str());
                   value != nullptr && value[0] != '\0') {
            chosen.device = deviceWithoutRate(value);
        } else {
            chosen.device = "/dev/ttyS" + std::to_string(chosen.port - 1);
        }
    }
    line = chosen;
    return std::nullopt;
}

}  // namespace bbshost::door

/*
 * Works out the modem line for a call-back, and how long to wait for a busy one, from the command
 * line, settings.ini and the environment. chooseDialOutLine first settles port, speed and wait
 * through pick, which ranks the command line above the settings, and looks for devices only if the
 * line is then configured. The choosing functions return the problem as text, so std::nullopt
 * means success, and their results go out through reference parameters.
 */
#include "host/door/dial_out.h"

#include "dialer/platform/posix/port_name.h"
#include "host/board/whole_number.h"

namespace bbshost::door {

namespace {

// The command line's value, else the setting's; false with `error` when the
// setting is no number in range.
bool pick(std::optional<long> given, const SettingsFile& settings, const char* key,
          const char* what, long low, long high, std::optional<long>& value, std::string& error) {
    // A given value hides the setting altogether: a malformed one is then not even parsed.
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
    // A command-line value has had no range check until here: a speed of 38400 against 0 to 32767
    // is refused. With neither source, value stays empty and that counts as success.
    if (value && (*value < low || *value > high)) {
        error = std::string("the dial-out ") + what + " wants a whole number from " +
                std::to_string(low) + " to " + std::to_string(high) + ", not " +
                std::to_string(*value);
        return false;
    }
    return true;
}

// "a, b" as {"a", "b"}; false when a name in it is empty.
bool splitDeviceList(const std::string& text, std::vector<std::string>& devices) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string name = text.substr(start, comma == std::string::npos ? comma : comma - start);
        const std::size_t first = name.find_first_not_of(" \t");
        const std::size_t last = name.find_last_not_of(" \t");
        // Catches "a,,b" and a trailing comma alike: after a final comma start equals the text's
        // length, for which substr gives an empty string rather than throwing.
        if (first == std::string::npos) {
            return false;
        }
        devices.push_back(name.substr(first, last - first + 1));
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

}  // namespace

// Ports count from 1 and the variables from 0, so port 1 reads FOSSIL_PORT0; the lower bound of 1
// that chooseDialOutLine gives pick keeps the number from going negative.
std::string fossilVariable(int port) {
    return "FOSSIL_PORT" + std::to_string(port - 1);
}

std::string deviceWithoutRate(const std::string& value) {
    return zunkx::parsePortName(value).device;
}

std::optional<std::string> deviceRateProblem(const std::string& origin, const std::string& entry) {
    if (auto problem = zunkx::portRateProblem(entry)) {
        return origin + " names \"" + entry + "\": " + *problem;
    }
    return std::nullopt;
}

std::optional<std::string> chooseDialOutWait(const SettingsFile& settings, int& seconds) {
    std::string error;
    std::optional<long> chosen;
    if (!pick(std::nullopt, settings, "DIALOUTWAIT", "wait", 0, kLongestDialOutWait, chosen,
              error)) {
        return error;
    }
    // Without the setting, seconds keeps what the caller put there, so DialOutLine's own default
    // wait survives.
    if (chosen) {
        seconds = static_cast<int>(*chosen);
    }
    return std::nullopt;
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
    if (auto waitError = chooseDialOutWait(settings, chosen.waitSeconds)) {
        return waitError;
    }
    chosen.port = chosenPort ? static_cast<int>(*chosenPort) : 1;
    chosen.speed = chosenSpeed ? *chosenSpeed : 0;
    // Asks whether a speed was given, not whether it is above zero: port 2 with speed 0 passes,
    // port 2 alone does not.
    if (chosenPort && !chosenSpeed) {
        // Half a line is a mistake, not a wish for the local console.
        return "the dial-out modem on port " + std::to_string(chosen.port) +
               " has no speed: give --speed BPS or [" + kHostSettings + "] DIALOUTSPEED";
    }
    if (chosen.configured()) {
        const std::string* device = findSetting(settings, kHostSettings, "DIALOUTDEVICE");
        if (device != nullptr && !device->empty()) {
            if (!splitDeviceList(*device, chosen.devices)) {
                return std::string("settings.ini: [") + kHostSettings +
                       "] DIALOUTDEVICE has an empty name in its list \"" + *device + "\"";
            }
            chosen.fromSetting = true;
            // A bad rate in a later entry refuses the whole line too, though only the first entry
            // becomes chosen.device.
            for (const std::string& entry : chosen.devices) {
                if (auto problem = deviceRateProblem(
                        std::string("settings.ini: [") + kHostSettings + "] DIALOUTDEVICE",
                        entry)) {
                    return problem;
                }
            }
        } else if (const char* value = environment(fossilVariable(chosen.port).c_str());
                   value != nullptr && value[0] != '\0') {
            if (auto problem = deviceRateProblem(fossilVariable(chosen.port), value)) {
                return problem;
            }
            chosen.devices = {value};
        } else {
            chosen.devices = {"/dev/ttyS" + std::to_string(chosen.port - 1)};
        }
        // front() needs an entry, and each branch above leaves one: splitDeviceList succeeds only
        // after adding a name. The rate is dropped from device but stays in devices.
        chosen.device = deviceWithoutRate(chosen.devices.front());
    }
    // Written only now, so a refusal leaves the caller's line as it was.
    line = chosen;
    return std::nullopt;
}

}  // namespace bbshost::door

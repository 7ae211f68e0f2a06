// The one rule for each key of [bbs-host].

#include <algorithm>

#include "dialer/platform/posix/port_name.h"
#include "dialer/platform/posix/serial_line.h"
#include "host/board/whole_number.h"
#include "host/config/board_config.h"
#include "host/config/nearest_key.h"
#include "host/files/folder_names.h"

namespace bbshost {

namespace {

// A key's rule: the value into its field, or a fault's text (without the
// "[bbs-host] KEY" that every fault of the set begins with).
using Rule = Status (*)(const SettingsValue& given, HostSettings& host);

// The given text is quoted as it was read, so the sysop can find it; `more` follows the closing
// quote, which is how dialOutSpeed adds its hint about locked rates.
Fault wantsNumber(const SettingsValue& given, long low, long high, const std::string& more = "") {
    return Fault{"wants a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not \"" + given.value + "\"" + more};
}

Result<long> number(const SettingsValue& given, long low, long high) {
    long value = 0;
    // parseWholeNumber is handed only the upper bound, so the lower one is tested here: for
    // DIALOUTPORT, "0" is refused for being under 1.
    if (!parseWholeNumber(given.value, kMostDigits, high, value) || value < low) {
        return wantsNumber(given, low, high);
    }
    return value;
}

// Takes the two words in any letter case and nothing else, so "1" or "true" is a fault.
Result<bool> yesOrNo(const SettingsValue& given) {
    if (sameNameIgnoringCase(given.value, "yes")) {
        return true;
    }
    if (sameNameIgnoringCase(given.value, "no")) {
        return false;
    }
    return Fault{"is \"" + given.value + "\": it takes yes or no"};
}

Status dialOutPort(const SettingsValue& given, HostSettings& host) {
    auto port = number(given, 1, 255);
    if (!port) {
        return port.fault();
    }
    // A rule stores value and line together, and only once the value has passed; after a fault the
    // field is still what it was, the default unless an earlier line set it.
    host.dialOutPort = {*port, given.line};
    return {};
}

// The whole range is accepted, not just kDialerSpeeds: 14400 is stored as written, and
// dialerLineSpeed tells what it comes to (2400).
Status dialOutSpeed(const SettingsValue& given, HostSettings& host) {
    long speed = 0;
    if (parseWholeNumber(given.value, kMostDigits, kFastestDialerSpeed, speed)) {
        host.dialOutSpeed = {speed, given.line};
        return {};
    }
    // A modem whose port runs faster than the dialer's speeds has its rate
    // locked on the device, as a FOSSIL driver locks it.
    if (parseWholeNumber(given.value, kMostDigits, 99999999, speed) &&
        zunkx::serial_line::speedOfRate(speed) != B0) {
        // The hint uses the first DIALOUTDEVICE, already read by now, with any rate of its own cut
        // off: 115200 beside /dev/ttyUSB0@57600 suggests DIALOUTDEVICE=/dev/ttyUSB0@115200.
        const std::string device = host.dialOutDevices.value.empty()
                                       ? "/dev/ttyS0"
                                       : zunkx::parsePortName(host.dialOutDevices.value[0]).device;
        return wantsNumber(
            given, 0, kFastestDialerSpeed,
            ": the dialer's speed is at most 32767; a modem whose port runs at " +
                std::to_string(speed) + " has that rate locked on its device (DIALOUTDEVICE=" +
                device + "@" + std::to_string(speed) +
                ") and DIALOUTSPEED at one of the dialer's speeds (" + dialerSpeedsText() + ")");
    }
    return wantsNumber(given, 0, kFastestDialerSpeed);
}

// Collects the names in a local list and stores it after the last one has passed, so one bad name
// keeps the whole list out. In "/dev/ttyS0, /dev/ttyS1@57600" the comma is at 10, the next search
// starts at 11, and the blank before the second name is trimmed.
Status dialOutDevice(const SettingsValue& given, HostSettings& host) {
    std::vector<std::string> devices;
    if (given.value.empty()) {
        return {};  // as if not given
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = given.value.find(',', start);
        const std::string name = given.value.substr(
            start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = name.find_first_not_of(" \t");
        // Catches "a,,b" and a trailing comma alike: after the latter, start equals the length,
        // where substr still gives an empty name instead of throwing.
        if (first == std::string::npos) {
            return Fault{"has an empty name in its list \"" + given.value + "\""};
        }
        // A first non-blank was found, so a last one exists too and the length is at least 1.
        const std::string entry = name.substr(first, name.find_last_not_of(" \t") - first + 1);
        if (auto problem = zunkx::portRateProblem(entry)) {
            return Fault{"names \"" + entry + "\": " + *problem};
        }
        devices.push_back(entry);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    host.dialOutDevices = {devices, given.line};
    return {};
}

Status dialOutWait(const SettingsValue& given, HostSettings& host) {
    auto seconds = number(given, 0, kLongestDialOutWait);
    if (!seconds) {
        return seconds.fault();
    }
    // The value is at most 3600 here, so narrowing it to int loses nothing.
    host.dialOutWait = {static_cast<int>(*seconds), given.line};
    return {};
}

Status readBack(const SettingsValue& given, HostSettings& host) {
    // Tested ahead of yesOrNo, which would refuse the third word; yesOrNo's own fault is replaced
    // below because it names just two answers.
    if (sameNameIgnoringCase(given.value, "moduser")) {
        host.readBack = {ReadBack::kModUser, given.line};
        return {};
    }
    auto answer = yesOrNo(given);
    if (!answer) {
        return Fault{"is \"" + given.value + "\": it takes yes, no or moduser"};
    }
    host.readBack = {*answer ? ReadBack::kYes : ReadBack::kNo, given.line};
    return {};
}

Status askNumber(const SettingsValue& given, HostSettings& host) {
    auto answer = yesOrNo(given);
    if (!answer) {
        return answer.fault();
    }
    host.askNumber = {*answer, given.line};
    return {};
}

Status numberPrompt(const SettingsValue& given, HostSettings& host) {
    // size() counts bytes; 49 of them and a 30-character answer come to 79, within the 80 columns.
    if (given.value.empty() || given.value.size() > kMaxNumberPrompt) {
        return Fault{"has " + std::to_string(given.value.size()) + " characters: it takes 1 to " +
                     std::to_string(kMaxNumberPrompt) +
                     ", so that the answer fits on the same line"};
    }
    host.numberPrompt = {given.value, given.line};
    return {};
}

Status grant(const SettingsValue& given, HostSettings& host) {
    auto command = parseGrantCommand(given.value);
    if (!command) {
        return command.fault();
    }
    host.grant = {std::move(command).value(), given.line};
    return {};
}

Status grantSeconds(const SettingsValue& given, HostSettings& host) {
    long seconds = 0;
    if (!parseWholeNumber(given.value, kMostDigits, kMostGrantSeconds, seconds) || seconds < 1) {
        return Fault{"is \"" + given.value + "\", not a whole number of seconds from 1 to " +
                     std::to_string(kMostGrantSeconds)};
    }
    host.grantSeconds = {seconds, given.line};
    return {};
}

Status minutes(const SettingsValue& given, HostSettings& host) {
    auto limit = number(given, 1, kMostMinutes);
    if (!limit) {
        return limit.fault();
    }
    host.minutes = {static_cast<int>(*limit), given.line};
    return {};
}

// Judged by the dialer's own rule for a locked rate, which it will be given.
Status lineRate(const SettingsValue& given, HostSettings& host) {
    // Blanks around it, as around any number of the set.
    const std::size_t first = given.value.find_first_not_of(" \t");
    const std::string rate =
        first == std::string::npos
            ? std::string()
            : given.value.substr(first, given.value.find_last_not_of(" \t") - first + 1);
    // The device is only a carrier: the dialer's functions take a whole port name, so the rate is
    // put behind one, and just the number read back from it is stored.
    const std::string asLent = "/dev/ttyS0@" + rate;
    if (auto problem = zunkx::portRateProblem(asLent)) {
        return Fault{"is \"" + given.value + "\": " + *problem};
    }
    const long locked = zunkx::parsePortName(asLent).lockedRate;
    // Zero stands for no locked rate, so it is refused even where portRateProblem had nothing to
    // object to.
    if (locked == 0) {
        return Fault{"is \"" + given.value + "\": it takes a rate in digits, as in 115200"};
    }
    host.lineRate = {locked, given.line};
    return {};
}

struct HostKey {
    const char* key;
    Rule rule;
    // Whether the fault's text follows the key itself ("DIALOUTPORT wants
    // ..."); the grant command's faults name GRANT themselves.
    bool named = true;
};

// DIALOUTDEVICE before DIALOUTSPEED: a speed's fault names the device.
constexpr HostKey kHostKeys[] = {
    {"DIALOUTPORT", dialOutPort},   {"DIALOUTDEVICE", dialOutDevice},
    {"DIALOUTSPEED", dialOutSpeed}, {"DIALOUTWAIT", dialOutWait},
    {"READBACK", readBack},         {"ASKNUMBER", askNumber},
    {"NUMBERPROMPT", numberPrompt}, {"GRANT", grant, false},
    {"GRANTSECONDS", grantSeconds}, {"MINUTES", minutes},
    {"LINERATE", lineRate},
};

// The pointer leads into the static table and stays valid for the whole run; null marks a key that
// has no rule.
const HostKey* hostKey(std::string_view key) {
    for (const HostKey& known : kHostKeys) {
        if (sameNameIgnoringCase(known.key, key)) {
            return &known;
        }
    }
    return nullptr;
}

Fault at(const std::string& fileName, int line, const std::string& text) {
    return Fault{std::string("[") + kHostSettingsName + "] " + text, fileName, line};
}

}  // namespace

// Zero and below mean no line. A listed speed is kept and another falls back: 9600 stays 9600,
// 14400 becomes 2400.
long dialerLineSpeed(long speed) {
    if (speed <= 0) {
        return 0;
    }
    for (long known : kDialerSpeeds) {
        if (known == speed) {
            return speed;
        }
    }
    return kDialerFallbackSpeed;
}

std::string dialerSpeedsText() {
    std::string text;
    for (long known : kDialerSpeeds) {
        text += text.empty() ? "" : ", ";
        text += std::to_string(known);
    }
    return text;
}

std::vector<std::string_view> hostSettingKeys() {
    std::vector<std::string_view> keys;
    for (const HostKey& known : kHostKeys) {
        // The views point at the table's string literals, so they outlive the vector; their order
        // is the one by which nearestKey settles ties.
        keys.emplace_back(known.key);
    }
    return keys;
}

// Adds to `faults` and carries on, so one reading reports each bad key. Rules run in table order,
// not file order, which lets a rule use keys that stand above it in the table. A key given twice
// is read twice: a later value that is stored replaces the earlier, while a faulty one leaves it
// in force.
void readHostSettings(const SettingsSet& set, const std::string& fileName, HostSettings& host,
                      std::vector<Fault>& faults) {
    // The list may already hold faults from elsewhere; those before this mark keep their places
    // when the new ones are sorted.
    const std::size_t first = faults.size();
    for (const HostKey& known : kHostKeys) {
        for (const SettingsValue& given : set.values) {
            if (!sameNameIgnoringCase(given.key, known.key)) {
                continue;
            }
            if (Status read = known.rule(given, host); !read) {
                faults.push_back(at(fileName, given.line,
                                    known.named ? std::string(known.key) + " " + read.fault().text
                                                : read.fault().text));
            }
        }
    }
    // The loop above starts from known keys and so passes over a misspelt one without a word; this
    // pass reports it.
    for (const SettingsValue& given : set.values) {
        if (hostKey(given.key) == nullptr) {
            faults.push_back(at(fileName, given.line,
                                given.key + " is no key bbs-host reads (the nearest is " +
                                    nearestKey(given.key, hostSettingKeys()) + ")"));
        }
    }
    // Has to wait until both keys are read, since either may come first in the file. READBACK
    // defaults to yes, so ASKNUMBER=yes on its own is a fault too.
    if (host.askNumber.value && host.readBack.value == ReadBack::kYes) {
        faults.push_back(at(fileName, host.askNumber.line,
                            "ASKNUMBER=yes needs READBACK=no or moduser: the number the caller "
                            "gives is kept in the door's own record of the caller"));
        // A faulty key keeps its default, as every other does.
        host.askNumber.value = false;
    }
    // Faults were gathered by table row, with unknown keys after them; sorting gives the sysop the
    // file's order, and a stable sort keeps two faults of one line in the order found.
    std::stable_sort(faults.begin() + static_cast<std::ptrdiff_t>(first), faults.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
}

}  // namespace bbshost

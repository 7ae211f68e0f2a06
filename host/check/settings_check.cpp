/*
 * Checks each value given in the module's settings set against the room the module and the dialer
 * have for it. It walks the module's field table, cuts each value found to its buffer as the
 * module would, and hands the cut text to the flag or dialer checks that suit the key. Findings
 * therefore come in table order, not in the order of the file. The values returned are those the
 * configuration reader already worked out; the checks here only report and change nothing in them.
 */
#include "host/check/settings_check.h"

#include <cstdint>
#include <string_view>

#include "host/check/setting_sense_check.h"
#include "module/flag_list.h"

namespace boardcheck {

namespace {

// The dialer copies a modem command into 20 bytes, its CR and NUL included.
constexpr std::size_t kDialerCommandChars = 18;

// The exact comparison is enough: the keys passed in come from the field table, not from the file,
// so "setflags" in settings.ini is still matched.
bool isFlagList(const std::string& key) {
    return key == "TESTFLAGS" || key == "ATMPTFLAGS" || key == "SETFLAGS";
}

bool goesToDialer(const std::string& key) {
    return key == "DELAY" || key == "MODEMRES" || key == "MODEMINIT" || key == "DIALCMD" ||
           key == "RESPONSE" || key == "ATTEMPTS";
}

bool isFlagCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '1' && c <= '6');
}

// What the module's flag arithmetic (flagBit) makes of a character that is
// no flag character: some fall on real flags, the rest on none.
std::string flagNote(char c) {
    // Asking the module's own arithmetic keeps the note true to what the module does. "0" gives
    // the same bit as Z and "[" the same as 1, so the loop names those flags; "7" gives no bit and
    // falls through to the last note.
    const std::uint32_t bit = ringcheck::flagBit(c);
    if (bit != 0) {
        for (const char flag : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ123456")) {
            if (ringcheck::flagBit(flag) == bit) {
                return std::string(" (the module takes it as ") + flag + ")";
            }
        }
    }
    if (c == ' ' || c == '\t') {
        return " (a blank: the module counts it as a flag never held)";
    }
    return " (names no flag: the module counts it as never held)";
}

// Each bad character gets a finding of its own, repeated ones included: "A77" gives two.
void checkFlagList(const std::string& key, const std::string& value, const std::string& fileName,
                   int line, Findings& findings) {
    for (char c : value) {
        if (!isFlagCharacter(c)) {
            findings.push_back({fileName, line,
                                key + " holds \"" + harmlessForChecker(std::string(1, c)) +
                                    "\", which is no flag character" + flagNote(c) +
                                    "; flags are A to Z and 1 to 6"});
        }
    }
}

// The dialer gets its values as arguments split at blanks, so position is everything. "1 5" for
// DELAY arrives as two arguments and pushes each later one back a place; an empty value pulls them
// forward.
void checkDialerValue(const std::string& key, const std::string& value, const std::string& fileName,
                      int line, Findings& findings) {
    if (value.empty()) {
        findings.push_back({fileName, line,
                            key + " is empty: the dialer would take the next value in its "
                                  "place and miss its last argument"});
    } else if (value.find_first_of(" \t") != std::string::npos) {
        findings.push_back({fileName, line,
                            key + " holds a blank: the dialer would split it into two "
                                  "arguments and take every later one in the wrong place"});
    }
    // Tested apart from the blank, so one command can earn both findings. MODEMINIT can keep 19
    // characters in the module's buffer, and such a value fits there but not in the dialer's 18.
    if ((key == "MODEMRES" || key == "MODEMINIT") && value.size() > kDialerCommandChars) {
        findings.push_back({fileName, line,
                            key + " is " + std::to_string(value.size()) +
                                " characters: the dialer takes modem commands of at most 18 and "
                                "would refuse to dial"});
    }
}

}  // namespace

ringcheck::ModuleSettings defaultSettings() {
    // The braces zero the whole structure before the defaults are filled in.
    ringcheck::ModuleSettings effective{};
    ringcheck::setDefaults(effective);
    return effective;
}

ringcheck::ModuleSettings checkSettings(const bbshost::BoardConfig& config,
                                        const std::string& fileName, Findings& findings) {
    for (const ringcheck::SettingField& field : ringcheck::kSettingFields) {
        const std::string key = field.key;
        const bbshost::SettingsValue* found = config.lookUp(ringcheck::kSettingsName, key);
        // A key left out is skipped, so the defaults themselves are not judged here.
        if (found == nullptr) {
            continue;
        }
        const int line = found->line;
        // One byte of the buffer is for the closing NUL. BBSNAME has room for 34 characters, so a
        // name of 40 is reported and cut to 34.
        const std::size_t room = static_cast<std::size_t>(field.size - 1);
        std::string kept = found->value;
        if (kept.size() > room) {
            kept.resize(room);
            findings.push_back({fileName, line,
                                key + " is " + std::to_string(found->value.size()) +
                                    " characters, longer than its " + std::to_string(room) +
                                    ": the module would cut it to " + std::to_string(room) +
                                    ", \"" + harmlessForChecker(kept) + "\""});
        }
        // The checks see the cut text, since the module never sees the rest: 39 letters A and a
        // "7" in SETFLAGS are reported as too long, but the lost "7" is not reported as a bad
        // flag.
        if (isFlagList(key)) {
            checkFlagList(key, kept, fileName, line, findings);
        }
        if (goesToDialer(key)) {
            checkDialerValue(key, kept, fileName, line, findings);
        }
    }
    // As the host's look-up hands each over: at most size - 1 characters.
    return config.zunk.effective;
}

}  // namespace boardcheck

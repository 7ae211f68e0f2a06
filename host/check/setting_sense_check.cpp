/*
 * Turns a parsed settings.ini and the values it leaves in force into findings about settings that
 * would be accepted silently but do nothing useful. checkSettingSense reads set and key names from
 * the raw lines, because misspelt ones leave no trace in the effective values, then judges the
 * effective values themselves, defaults included. The caller must therefore fill `effective`
 * beforehand, as checkSettings or defaultSettings does. Findings are only appended, in the order
 * file or set, keys, empty flag lists, numbers.
 */
#include "host/check/setting_sense_check.h"
#include "host/files/folder_names.h"

#include <algorithm>
#include <cstdint>

#include "module/decimal_value.h"

namespace boardcheck {

namespace {

using ringcheck::Setting;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letters to change, add or drop to turn `a` into `b`, case aside.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the edit-distance table is enough: before pass i, row[j] is the distance from the
    // first i - 1 letters of `a` to the first j of `b`. The starting row is the cost of adding j
    // letters to nothing. For "zunx" and "zunk" only the last letter costs, so the result is 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is overwritten, because the next column needs the old value as
            // its diagonal.
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({change, above + 1, row[j - 1] + 1});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A whole number as the sysop would write one: blanks, a sign, digits.
bool isWholeNumber(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (*text == '+' || *text == '-') {
        ++text;
    }
    // A digit must follow directly, so an empty value and "- 5" both fail here, while "3x" gets
    // past and fails at the final NUL test. The size of the number is not checked.
    if (*text < '0' || *text > '9') {
        return false;
    }
    while (*text >= '0' && *text <= '9') {
        ++text;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    return *text == '\0';
}

bool isKnownKey(std::string_view key) {
    for (const ringcheck::SettingField& field : ringcheck::kSettingFields) {
        if (bbshost::sameNameIgnoringCase(key, field.key)) {
            return true;
        }
    }
    return false;
}

// `effective` is not const because buffer() hands out the same writable text that checkSettings
// fills. The returned pointer points into `effective` and lasts only as long as it does.
const char* valueOf(ringcheck::ModuleSettings& effective, Setting setting) {
    return ringcheck::settingField(setting).buffer(effective);
}

// "is empty" or "is absent", as the file has it.
std::string howEmpty(const bbshost::SettingsFile* settings, const char* key) {
    if (settings == nullptr) {
        return "is not set (no settings.ini)";
    }
    return bbshost::findSetting(*settings, ringcheck::kSettingsName, key) != nullptr ? "is empty"
                                                                                     : "is not set";
}

void checkNumbers(const std::vector<bbshost::IniLine>& lines, ringcheck::ModuleSettings& effective,
                  const std::string& fileName, Findings& findings) {
    struct NumberKey {
        Setting setting;
        const char* effect;  // of a value that is no number
    };
    static const NumberKey kNumbers[] = {
        {Setting::kDelay, "the dialer reads the digits it begins with, or 0 without any"},
        {Setting::kAttempts, "the dialer reads the digits it begins with, or 0 without any"},
        {Setting::kSetLevel,
         "the module reads the digits it begins with, or 0 without any (0 leaves the level "
         "alone)"},
    };
    for (const NumberKey& number : kNumbers) {
        const char* key = ringcheck::settingField(number.setting).key;
        const char* value = valueOf(effective, number.setting);
        if (!isWholeNumber(value)) {
            findings.push_back({fileName, lineOfSetting(lines, key),
                                std::string(key) + " \"" + printable(value) +
                                    "\" is no whole number: " + number.effect});
        }
    }
    // Runs even for a value just reported as no whole number: "3x" earns one finding, since its
    // leading 3 still counts. The result is taken as signed 16 bits, so one of 40000 would count
    // as -25536 and be reported.
    const auto attempts = static_cast<std::int16_t>(
        ringcheck::decimalValue16(valueOf(effective, Setting::kAttempts)));
    if (attempts < 1) {
        findings.push_back({fileName, lineOfSetting(lines, "ATTEMPTS"),
                            "ATTEMPTS is " + std::to_string(attempts) +
                                ": the dialer never dials, and every caller who asks for the "
                                "call-back is hung up with \"Ringcheck failed\""});
    }
}

}  // namespace

int lineOfSetting(const std::vector<bbshost::IniLine>& lines, const std::string& key) {
    bool inSet = false;
    for (const bbshost::IniLine& line : lines) {
        if (line.kind == bbshost::IniLine::Kind::kSection) {
            // Set anew at each section header, so a key of the same name in another set is passed
            // over, and the first match within the set wins.
            inSet = bbshost::sameNameIgnoringCase(line.name, ringcheck::kSettingsName);
        } else if (inSet && line.kind == bbshost::IniLine::Kind::kKeyValue &&
                   bbshost::sameNameIgnoringCase(line.name, key)) {
            return line.number;
        }
    }
    return 0;
}

std::string nearestSettingKey(const std::string& key) {
    std::string nearest;
    std::size_t best = SIZE_MAX;
    for (const ringcheck::SettingField& field : ringcheck::kSettingFields) {
        const std::size_t distance = editDistance(key, field.key);
        // Strictly less, so on a tie the key earlier in kSettingFields stays. There is no upper
        // limit: even a key resembling none of them gets a nearest one.
        if (distance < best) {
            best = distance;
            nearest = field.key;
        }
    }
    return nearest;
}

void checkSettingSense(const bbshost::SettingsFile* settings,
                       const std::vector<bbshost::IniLine>& lines,
                       ringcheck::ModuleSettings effective, const std::string& fileName,
                       Findings& findings) {
    if (settings == nullptr) {
        findings.push_back({fileName, 0,
                            "is missing: the module reads every setting by its default, and "
                            "does nothing for any caller (TESTFLAGS empty)"});
    } else {
        bool haveSet = false;
        std::string nearSet;
        int nearSetLine = 0;
        for (const bbshost::IniLine& line : lines) {
            if (line.kind != bbshost::IniLine::Kind::kSection) {
                continue;
            }
            const std::string name(line.name);
            if (bbshost::sameNameIgnoringCase(name, ringcheck::kSettingsName)) {
                haveSet = true;
            } else if (nearSet.empty() && editDistance(name, ringcheck::kSettingsName) <= 2) {
                // Only the first near name is kept, and it is used only when no line opens the
                // real set, so the loop must reach the end before anything is reported. "zunx" is
                // 1 edit away and counts; "other" is too far off.
                nearSet = name;
                nearSetLine = line.number;
            }
        }
        if (!haveSet) {
            std::string text = std::string("has no [") + ringcheck::kSettingsName +
                               "] set, the only one the module reads: every setting takes its "
                               "default, and the module does nothing for any caller "
                               "(TESTFLAGS empty)";
            if (!nearSet.empty()) {
                text += "; [" + printable(nearSet) + "] at line " + std::to_string(nearSetLine) +
                        " looks meant as [" + ringcheck::kSettingsName + "]";
            }
            findings.push_back({fileName, 0, text});
        }
        // Without the set this never turns true, so keys under a misspelt set name are not
        // reported one by one on top of the missing set.
        bool inSet = false;
        for (const bbshost::IniLine& line : lines) {
            if (line.kind == bbshost::IniLine::Kind::kSection) {
                inSet = bbshost::sameNameIgnoringCase(line.name, ringcheck::kSettingsName);
            } else if (inSet && line.kind == bbshost::IniLine::Kind::kKeyValue &&
                       !isKnownKey(line.name)) {
                const std::string key(line.name);
                findings.push_back({fileName, line.number,
                                    printable(key) +
                                        " is no key the module reads, so it has no effect "
                                        "(the nearest key is " +
                                        nearestSettingKey(key) + ")"});
            }
        }
    }
    // A gate whose list is empty is held by every caller.
    struct Gate {
        Setting setting;
        const char* effect;
    };
    static const Gate kGates[] = {
        {Setting::kTestFlags,
         "the module ends at once for every caller and shows nothing; set the flag a verified "
         "caller gets (SETFLAGS)"},
        {Setting::kAtmptFlags,
         "the attempt gate stops every caller who asks for the call-back; set a flag no caller "
         "holds, such as W"},
    };
    for (const Gate& gate : kGates) {
        const char* key = ringcheck::settingField(gate.setting).key;
        if (valueOf(effective, gate.setting)[0] == '\0') {
            findings.push_back({fileName, lineOfSetting(lines, key),
                                std::string(key) + " " + howEmpty(settings, key) +
                                    ": every caller holds an empty list, so " + gate.effect});
        }
    }
    checkNumbers(lines, effective, fileName, findings);
}

}  // namespace boardcheck

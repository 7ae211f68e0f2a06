/*
 * Finds settings that can be read without complaint but leave the module idle or the dialer with a
 * number nobody meant. It first looks at the file's shape: no file, no set for the module, or keys
 * in that set which the module does not know. Then it judges the effective values, defaults
 * included, for empty gate lists and for bad numbers. These later checks run in every case, so a
 * board without settings.ini gets the finding for the file and also those its default values earn.
 */
#include "host/check/setting_sense_check.h"

#include <algorithm>
#include <cstdint>

#include "host/config/nearest_key.h"
#include "host/files/folder_names.h"
#include "module/decimal_value.h"

namespace boardcheck {

namespace {

using ringcheck::Setting;

// A whole number as the sysop would write one: blanks, a sign, digits.
bool isWholeNumber(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (*text == '+' || *text == '-') {
        ++text;
    }
    // At least one digit is needed, so an empty value or a lone "-" is refused.
    if (*text < '0' || *text > '9') {
        return false;
    }
    while (*text >= '0' && *text <= '9') {
        ++text;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    // Anything left over spoils the number: " 15 " passes, while "1 5" stops at the 5 and "15s" at
    // the s.
    return *text == '\0';
}

// Letter case is ignored, so "delay" counts as DELAY. The names come from the module's own field
// table, and a key added there is known here too.
bool isKnownKey(std::string_view key) {
    for (const ringcheck::SettingField& field : ringcheck::kSettingFields) {
        if (bbshost::sameNameIgnoringCase(key, field.key)) {
            return true;
        }
    }
    return false;
}

const char* valueOf(ringcheck::ModuleSettings& effective, Setting setting) {
    return ringcheck::settingField(setting).buffer(effective);
}

// "is empty" or "is absent", as the file has it.
std::string howEmpty(const bbshost::BoardConfig* config, Setting setting) {
    if (config == nullptr) {
        return "is not set (no settings.ini)";
    }
    // Both cases leave the module with an empty list; the wording tells the sysop whether to fill
    // in a line or to add one.
    return config->zunk.given(setting) ? "is empty" : "is not set";
}

// The two checks are independent, so one ATTEMPTS value can earn two findings: one for being no
// whole number, and one when the number read from it is below 1.
void checkNumbers(const bbshost::ModuleSettingsRead& zunk, ringcheck::ModuleSettings& effective,
                  const std::string& fileName, Findings& findings) {
    struct NumberKey {
        Setting setting;
        const char* effect;  // of a value that is no number
    };
    // The effect differs by reader: DELAY and ATTEMPTS are read by the dialer, SETLEVEL by the
    // module, where 0 has a meaning of its own.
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
            findings.push_back({fileName, zunk.lineOf(number.setting),
                                std::string(key) + " \"" + harmlessForChecker(value) +
                                    "\" is no whole number: " + number.effect});
        }
    }
    // The value is judged as a signed 16-bit number. A result of 40000 becomes -25536 in the cast,
    // so it falls under the test below, and the finding shows the negative number.
    const auto attempts = static_cast<std::int16_t>(
        ringcheck::decimalValue16(valueOf(effective, Setting::kAttempts)));
    if (attempts < 1) {
        findings.push_back({fileName, zunk.lineOf(Setting::kAttempts),
                            "ATTEMPTS is " + std::to_string(attempts) +
                                ": the dialer never dials, and every caller who asks for the "
                                "call-back is hung up with \"Ringcheck failed\""});
    }
}

}  // namespace

// The list holds views of the table's key names, not copies; the answer is returned as a string of
// its own.
std::string nearestSettingKey(const std::string& key) {
    std::vector<std::string_view> keys;
    for (const ringcheck::SettingField& field : ringcheck::kSettingFields) {
        keys.emplace_back(field.key);
    }
    return bbshost::nearestKey(key, keys);
}

void checkSettingSense(const bbshost::BoardConfig* config, const std::string& fileName,
                       Findings& findings) {
    // Stands in when there is no file. It is declared in the function's own scope because `zunk`
    // below may refer into it until the last check has run.
    const bbshost::BoardConfig none = bbshost::defaultBoardConfig();
    const bbshost::ModuleSettingsRead& zunk = config != nullptr ? config->zunk : none.zunk;
    // A copy, since valueOf needs settings it may change and `config` is const.
    ringcheck::ModuleSettings effective = zunk.effective;
    if (config == nullptr) {
        findings.push_back({fileName, 0,
                            "is missing: the module reads every setting by its default, and "
                            "does nothing for any caller (TESTFLAGS empty)"});
    } else {
        const bbshost::SettingsSet* moduleSet =
            bbshost::findSettingsSet(config->sets, ringcheck::kSettingsName);
        if (moduleSet == nullptr) {
            std::string text = std::string("has no [") + ringcheck::kSettingsName +
                               "] set, the only one the module reads: every setting takes its "
                               "default, and the module does nothing for any caller "
                               "(TESTFLAGS empty)";
            for (const bbshost::SettingsSet& set : config->sets.sets) {
                // A distance of up to 2 catches a slip of the keyboard: [zonk] is one letter away
                // from [zunk]. The search ends at the first such set, so only one is suggested
                // even if several are near.
                if (bbshost::keyDistance(set.name, ringcheck::kSettingsName) <= 2) {
                    text += "; [" + harmlessForChecker(set.name) + "] at line " +
                            std::to_string(set.line) + " looks meant as [" +
                            ringcheck::kSettingsName + "]";
                    break;
                }
            }
            findings.push_back({fileName, 0, text});
        } else {
            // Only the module's own set is searched for unknown keys; other sets in the file may
            // hold what they like.
            for (const bbshost::SettingsValue& value : moduleSet->values) {
                if (!isKnownKey(value.key)) {
                    findings.push_back({fileName, value.line,
                                        harmlessForChecker(value.key) +
                                            " is no key the module reads, so it has no effect "
                                            "(the nearest key is " +
                                            nearestSettingKey(value.key) + ")"});
                }
            }
        }
    }
    // A gate whose list is empty is held by every caller.
    struct Gate {
        Setting setting;
        const char* effect;
    };
    // An empty list does opposite things at the two gates: at TESTFLAGS it ends the module for
    // everyone, at ATMPTFLAGS it stops everyone who asks for the call-back. The advice therefore
    // differs: a flag verified callers get for the first, a flag no caller holds for the second.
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
        // The effective value is tested, not the file's text, so an empty line, an absent key, a
        // missing set and a missing file all arrive here alike. A key whose default is not empty
        // would pass when left out.
        if (valueOf(effective, gate.setting)[0] == '\0') {
            findings.push_back({fileName, zunk.lineOf(gate.setting),
                                std::string(key) + " " + howEmpty(config, gate.setting) +
                                    ": every caller holds an empty list, so " + gate.effect});
        }
    }
    checkNumbers(zunk, effective, fileName, findings);
}

}  // namespace boardcheck

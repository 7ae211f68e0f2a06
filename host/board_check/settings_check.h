#pragma once
// The settings set [zunk] of settings.ini as the module reads it: each value
// through a buffer of fixed size (size - 1 characters kept), each absent key
// by its default.  Reports, with the line of the key:
//   - a value longer than its buffer, with what the module keeps of it;
//   - a flag list (TESTFLAGS, ATMPTFLAGS, SETFLAGS) holding a character that
//     is no flag character (A-Z, a-z, 1-6);
//   - a value handed to the dialer (DELAY, MODEMRES, MODEMINIT, DIALCMD,
//     RESPONSE, ATTEMPTS) that is empty or holds a blank, which shifts the
//     dialer's arguments, and a modem command longer than the 18 characters
//     the dialer takes.

#include <string>
#include <vector>

#include "host/board_check/finding.h"
#include "host/ini_text.h"
#include "host/settings_file.h"

namespace boardcheck {

struct SettingSpec {
    const char* key;
    int size;  // buffer size, terminator included
    const char* fallback;
};

// Every key of the set, with the size the module reads it with and its
// default.
const std::vector<SettingSpec>& settingSpecs();

// The values the module ends up with, cut and defaulted.
struct EffectiveSettings {
    std::string value(const std::string& key) const;
    std::vector<std::pair<std::string, std::string>> values;
};

// Checks the [zunk] set of `lines` (split from settings.ini, which parsed
// cleanly into `settings`) and gives the values as the module would see them.
EffectiveSettings checkSettings(const bbshost::SettingsFile& settings,
                                const std::vector<bbshost::IniLine>& lines,
                                const std::string& fileName, Findings& findings);

// The values with no settings.ini at all.
EffectiveSettings defaultSettings();

}  // namespace boardcheck

#pragma once
// settings.ini's text as sets, each "[name]" followed by KEY=value lines,
// every value with the line it was written on.  Set names and keys match
// without regard to letter case; a key given twice in one set, or a set
// given twice, is a fault the sysop is told about rather than a silent
// pick.  What the values mean is read once, by host/config/board_config.h:
// no other room looks keys up here.

#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"
#include "host/board/board_error.h"

namespace bbshost {

struct SettingsValue {
    std::string key;
    std::string value;
    int line = 0;  // 1-based
};

struct SettingsSet {
    std::string name;
    int line = 0;                       // of its "[name]"
    std::vector<SettingsValue> values;  // in file order
};

struct SettingsFile {
    std::vector<SettingsSet> sets;
};

// Parses the whole text of a settings file; a fault names `fileName`, the
// line and the reason.
[[nodiscard]] Result<SettingsFile, BoardError> parseSettings(std::string_view text,
                                                             const std::string& fileName);

// The set called `setName`, or null.
const SettingsSet* findSettingsSet(const SettingsFile& settings, std::string_view setName);

// The value of `key` in the set `setName`, or null when either is absent.
const SettingsValue* findSetting(const SettingsFile& settings, std::string_view setName,
                                 std::string_view key);

}  // namespace bbshost

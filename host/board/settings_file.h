#pragma once
// settings.ini: settings sets, each "[name]" followed by KEY=value lines,
// looked up for the module by set name and key.  Set names and keys match
// without regard to letter case; a key given twice in one set, or a set
// given twice, is a fault the sysop is told about rather than a silent pick.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/board/board_error.h"

namespace bbshost {

struct SettingsSet {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;  // in file order
};

struct SettingsFile {
    std::vector<SettingsSet> sets;
};

// Parses the whole text of a settings file.  On a fault gives the error
// (file = `fileName`, the line, the reason) and `out` is left empty.
std::optional<BoardError> parseSettings(std::string_view text, const std::string& fileName,
                                        SettingsFile& out);

// The value of `key` in the set `setName`, or null when either is absent.
const std::string* findSetting(const SettingsFile& settings, std::string_view setName,
                               std::string_view key);

}  // namespace bbshost

#pragma once
// Settings the module reads without a word but that leave a board doing
// nothing, or not what its sysop meant (settings_check.h holds what does
// not fit the module's buffers):
//   - no settings.ini, or no [zunk] set in it (a set of a near name named);
//   - a key in [zunk] that the module never reads, with the nearest key it
//     does read;
//   - TESTFLAGS empty or absent: the module then ends at once for every
//     caller, showing nothing;
//   - ATMPTFLAGS empty or absent: the attempt gate then stops every caller
//     who consents (an empty list is held by everyone);
//   - DELAY, ATTEMPTS or SETLEVEL that is no whole number, and ATTEMPTS
//     below 1 (the dialer then never dials).

#include <string>
#include <vector>

#include "host/check/finding.h"
#include "host/board/ini_text.h"
#include "host/board/settings_file.h"
#include "module/module_settings.h"

namespace boardcheck {

// `settings` and `lines` are settings.ini as read (null and empty when the
// board has none); `effective` the values the module would see.
void checkSettingSense(const bbshost::SettingsFile* settings,
                       const std::vector<bbshost::IniLine>& lines,
                       ringcheck::ModuleSettings effective, const std::string& fileName,
                       Findings& findings);

// The line of `key` in the [zunk] set of `lines`, 0 when absent.
int lineOfSetting(const std::vector<bbshost::IniLine>& lines, const std::string& key);

// The known key nearest to `key` (fewest letters to change, add or drop,
// letter case aside).
std::string nearestSettingKey(const std::string& key);

}  // namespace boardcheck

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
#include "host/config/board_config.h"
#include "module/module_settings.h"

namespace boardcheck {

// `config` is settings.ini as read (null when the board has none).
void checkSettingSense(const bbshost::BoardConfig* config, const std::string& fileName,
                       Findings& findings);

// The key of the module's nearest to `key` (fewest letters to change, add
// or drop, letter case aside).
std::string nearestSettingKey(const std::string& key);

}  // namespace boardcheck

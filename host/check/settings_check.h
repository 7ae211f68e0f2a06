#pragma once
// The settings set [zunk] of settings.ini as the module reads it: each value
// through its buffer of fixed size (size - 1 characters kept), each absent
// key by its default, both from the module's own table (kSettingFields).  Reports, with the line of
// the key:
//   - a value longer than its buffer, with what the module keeps of it;
//   - a flag list (TESTFLAGS, ATMPTFLAGS, SETFLAGS) holding a character that
//     is no flag character (A-Z, a-z, 1-6);
//   - a value handed to the dialer (DELAY, MODEMRES, MODEMINIT, DIALCMD,
//     RESPONSE, ATTEMPTS) that is empty or holds a blank, which shifts the
//     dialer's arguments, and a modem command longer than the 18 characters
//     the dialer takes.

#include <string>
#include <vector>

#include "host/check/finding.h"
#include "host/config/board_config.h"
#include "module/module_settings.h"

namespace boardcheck {

// Checks the [zunk] set of the board as read and gives the values as the
// module would see them.
ringcheck::ModuleSettings checkSettings(const bbshost::BoardConfig& config,
                                        const std::string& fileName, Findings& findings);

// The values with no settings.ini at all.
ringcheck::ModuleSettings defaultSettings();

}  // namespace boardcheck

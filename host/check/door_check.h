#pragma once
// The checker's door findings ("bbs-host --check --door DROPFILE"): what
// the BBS would not take back from DOOR.SYS, and what would keep the
// call-back from going out.
//
//   DOOR.SYS      the door's own reader: a file it would refuse, with the
//                 line; a caller with no voice or data number, or one the
//                 module's screening would not dial
//   settings.ini  SETLEVEL of 90 or more (the BBS takes a level back only
//                 below 90, its sysop level); SETFLAGS or ATMPTFLAGS naming
//                 flags 1-6 (line 23 holds A-Z only); no dial-out line, or
//                 one the door would refuse; a dial-out speed the dialer
//                 does not know; a GRANT command the door would refuse
//
// users.ini is not read: a door's caller is the drop file's.

#include <filesystem>
#include <optional>
#include <string>

#include "host/check/finding.h"
#include "module/module_settings.h"

namespace boardcheck {

struct DoorOptions {
    std::string dropFile;      // as given on the command line
    std::optional<long> port;  // --port and --speed, when given
    std::optional<long> speed;
};

// Adds the door's findings for the board in `board`, whose [zunk] set the
// module would read as `settings`.
void checkDoor(const std::filesystem::path& board, const DoorOptions& door,
               const ringcheck::ModuleSettings& settings, Findings& findings);

}  // namespace boardcheck

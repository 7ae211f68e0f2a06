#pragma once
// The checker's door findings ("bbs-host --check --door DROPFILE"): what
// the BBS would not take back from DOOR.SYS, and what would keep the
// call-back from going out.
//
//   DOOR.SYS      the door's own reader: a file it would refuse, with the
//                 line; a caller with no voice or data number, one the
//                 module's screening would not dial, a number field without
//                 a digit (WWIV's real name on line 13), a number a package
//                 writes for everyone (ENiGMA½'s 123-456-7890: ASKNUMBER=yes);
//                 with READBACK=yes, a line 23 that is a conference list (the
//                 package keeps no flags there: READBACK=no); an empty line
//                 23, as Mystic writes it, without READBACK=no (Mystic reads
//                 nothing back from a door, MODUSER.DAT included)
//   DOOR32.SYS    the same reader's refusals; READBACK=yes (the file holds
//                 no flags); no ASKNUMBER=yes and no number kept for the
//                 caller in users.ini, or a kept number the module would
//                 not dial; line 4 naming Mystic without READBACK=no
//   settings.ini  SETLEVEL of 90 or more (the BBS takes a level back only
//                 below 90, its sysop level; from DOOR.SYS, or MODUSER.DAT
//                 with READBACK=moduser); SETFLAGS or ATMPTFLAGS naming
//                 flags 1-6 (line 23 holds A-Z only); no dial-out line, or
//                 one the door would refuse (a rate that is no rate among
//                 them); each dial-out device that is missing, no terminal
//                 or cannot be opened; a dial-out speed the dialer
//                 does not know; a GRANT command the door would refuse; a
//                 READBACK, ASKNUMBER or NUMBERPROMPT the door would refuse
//                 (the first two only matter with READBACK=yes)
//   outcome.txt   as the door reads it (outcome_file_check.h): missing or
//                 unreadable, a faulty line, keys without a line
//   users.ini     only with READBACK=no or moduser, where the door keeps
//                 its records of callers: a file that does not parse; the notes say how
//                 many callers are kept (or that READBACK=yes keeps none)

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/check/finding.h"
#include "host/config/board_config.h"

namespace boardcheck {

struct DoorOptions {
    std::string dropFile;      // as given on the command line
    std::optional<long> port;  // --port and --speed, when given
    std::optional<long> speed;
};

// Adds the door's findings for the board in `board`, whose settings.ini
// was read as `config` (its own faults are the board check's); lines that
// are no finding (how the caller's records are kept) go to `notes` when
// given.
// `checked`, when given, receives a line for the drop file and one for the
// dial-out modem, when each could be read.
void checkDoor(const std::filesystem::path& board, const DoorOptions& door,
               const bbshost::BoardConfig& config, Findings& findings,
               std::vector<std::string>* notes = nullptr,
               std::vector<std::string>* checked = nullptr);

}  // namespace boardcheck

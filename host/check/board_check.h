#pragma once
// The board checker behind "bbs-host --check": reads the board folder as
// the module would for every caller, and reports what would go wrong,
// without running the module or calling anyone.
//
//   text data file   ARG, or "ZUNK.DAT", opened as the module opens it
//                    (module/file_access.h) and read through the module's
//                    own lookup (see text_file_check.h)
//   settings.ini     read by the host's own parser; the [zunk] set checked
//                    as in settings_check.h
//   users.ini        read by the host's own parser; each record's voice and
//                    data number screened and measured in the dialer command
//                    by the module's own functions (module/number_choice.h,
//                    module/dialer_command.h)
//
// Each finding is one line, "FILE:LINE: what the module would do", or
// "FILE: ..." for the file as a whole.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/check/access_check.h"
#include "host/check/door_check.h"
#include "host/check/finding.h"

namespace boardcheck {

// How a session runs the board, for what is judged as its user
// (access_check.h): the user, and the dial-out line of a board that is no
// door's (a door's comes from DoorOptions and the settings).
struct RunAs {
    JudgedUser user;
    std::optional<std::string> line;  // --line DEVICE ("-": standard input)
    int port = 1;                     // --port: FOSSIL port of the terminal's modem
};

// Every finding for the board in `boardDir`; `module` and `arg` as the
// module would be started (null for the module's defaults, "zunk" and
// "ZUNK.DAT").  With `door`, the board is a door's (door_check.h): its
// drop file is checked instead of users.ini.
// With `moduleFolders`, MODULE.so is loaded from them as bbs-host would
// (module_file_check.h); without, the module file is left alone.
// `notes`, when given, receives lines that are no finding (door_check.h).
// `speed` (--speed) is the speed DELAY is judged at (dial_delay_check.h);
// without it, [bbs-host] DIALOUTSPEED's.  `checked`, when given, receives
// one line for each thing that was read and checked (the module, the text
// data file, the settings, the users; the drop file and the dial-out modem
// of a door).  With `runAs`, the board is judged as its user
// (access_check.h), and the dial-out device of every kind of board is
// checked: the door's, the --line DEVICE, the terminal's FOSSIL port with a
// `speed` above 0.  A folder that holds no board (config/board_folder.h)
// gets that one finding.
Findings findBoardProblems(const std::string& boardDir, const char* module, const char* arg,
                           const DoorOptions* door = nullptr,
                           const std::vector<std::string>* moduleFolders = nullptr,
                           std::vector<std::string>* notes = nullptr,
                           std::optional<long> speed = std::nullopt,
                           std::vector<std::string>* checked = nullptr,
                           const RunAs* runAs = nullptr);

// Writes each finding on its own line to `report`, then the notes ("note:
// ..."), then what was checked ("checked: ..."), then a last line with the
// findings' count (or that the board is clean).  Gives 0 when clean, 1
// with findings.
int checkBoard(const std::string& boardDir, const char* module, const char* arg,
               std::ostream& report, const DoorOptions* door = nullptr,
               const std::vector<std::string>* moduleFolders = nullptr,
               std::optional<long> speed = std::nullopt, const RunAs* runAs = nullptr);

}  // namespace boardcheck

#pragma once
// Which drop file a door session reads: DOOR.SYS or DOOR32.SYS.
//
//   --door FILE     that file (found in any letter case); a name that ends
//                   in DOOR32.SYS in any letter case ("door32.sys",
//                   "node1.DOOR32.SYS") is read as DOOR32.SYS, every other
//                   name as DOOR.SYS
//   --door FOLDER   the DOOR.SYS or DOOR32.SYS in it.  When it holds both
//                   (Mystic leaves an earlier door's DOOR.SYS in the node's
//                   temp folder), the newer is taken only when both name the
//                   same caller: the same user number and the same name.
//                   Otherwise the door refuses: another caller's drop file
//                   must never decide who is verified.  On the same time
//                   stamp DOOR.SYS is taken, for its telephone numbers.

#include <optional>
#include <string>
#include <vector>

#include "host/dropfiles/door32_sys.h"
#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_error.h"

namespace bbshost::door {

inline constexpr const char* kDrop32FileName = "DOOR32.SYS";

enum class DropFileKind { kDoorSys, kDoor32Sys };

struct DropFile {
    DropFileKind kind = DropFileKind::kDoorSys;
    std::string path;  // absolute, links resolved
    DoorSys file;
    DoorCaller caller;
    Door32Facts facts;               // DOOR32.SYS only
    std::vector<std::string> notes;  // for bbs.log: the choice made, line 9's unit
};

// Finds, reads and checks the drop file `given` names (see above).  Fails
// with the first fault found; nothing is ever written.
Result<DropFile, DropFileError> loadDropFileFrom(const std::string& given);

}  // namespace bbshost::door

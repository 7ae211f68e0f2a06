#pragma once
// Which drop file a door session reads: DOOR.SYS or DOOR32.SYS.
//
//   --door FILE     that file (found in any letter case); a name that ends
//                   in DOOR32.SYS in any letter case ("door32.sys",
//                   "node1.DOOR32.SYS") is read as DOOR32.SYS, every other
//                   name as DOOR.SYS.  When the other kind stands beside it
//                   in the same folder, newer and naming another caller (or
//                   newer and unreadable), the named file is an earlier
//                   caller's (Mystic's D3 writes only DOOR32.SYS and leaves
//                   an earlier DG door's DOOR.SYS there): the door refuses,
//                   naming both files and both callers.
//   --door FOLDER   the DOOR.SYS or DOOR32.SYS in it, in any letter case.
//
// When there is more than one to choose from (Mystic leaves an earlier
// door's DOOR.SYS beside this door's DOOR32.SYS in the node's temp folder;
// a package set to lower-case names writes door.sys beside a DOOR.SYS an
// earlier one left), every one is read, and the newest is taken only when
// all name the same caller: the same user number and a name in common.
// Otherwise the door refuses: another caller's drop file must never decide
// who is verified.  A FILE that has siblings of the same name in other
// letter case is held to the same rule among them; names that lead to the
// one same file (a link beside its target) count once.  On the same time
// stamp DOOR.SYS is taken, for its telephone numbers, and between files of
// one kind the first name in sorted order (upper case first).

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
    std::string path;  // absolute, links resolved: where a write-back goes
    // Absolute, as the package named it, links not followed: the folder
    // the package reads MODUSER.DAT and hangup.now from is this one's,
    // never a link's target's.
    std::string named;
    DoorSys file;
    DoorCaller caller;
    Door32Facts facts;               // DOOR32.SYS only
    std::vector<std::string> notes;  // for bbs.log: the choice made, line 9's unit
};

// Finds, reads and checks the drop file `given` names (see above); a
// relative `given` is taken from the current folder.  Fails with the first
// fault found, nothing written; kTwoCallers names every file read and the
// caller each names, in one line.
Result<DropFile, DropFileError> loadDropFileFrom(const std::string& given);

}  // namespace bbshost::door

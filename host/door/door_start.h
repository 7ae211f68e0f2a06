#pragma once
// Starting a door session: the drop file read and checked before anything
// else, then the door's settings taken from the board.  Each step refuses
// with one line (exit status 2 in bbs-host) and leaves every file as it is.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/config/board_config.h"
#include "host/door/door_session.h"
#include "host/dropfiles/drop_file_choice.h"
#include "host/records/door_records.h"
#include "host/records/kept_records.h"
#include "host/records/moduser_records.h"

namespace bbshost::door {

// The drop file as read: the door's first step.
struct DoorDropFile {
    std::unique_ptr<DoorRecords> records;  // never null
    // Which drop file was read (drop_file_choice.h), what DOOR32.SYS said
    // beyond the caller, and lines for bbs.log about the choice.
    DropFileKind kind = DropFileKind::kDoorSys;
    Door32Facts facts;
    std::vector<std::string> notes;
    // The drop file as the package named it (DropFile::named): MODUSER.DAT
    // and hangup.now go into its folder, never a link target's.
    std::string named;
};

// What the board makes of the door for that drop file.
struct DoorParts {
    DoorSettings settings;
    // READBACK=no or moduser: the door's own record of the caller in users.ini.
    std::unique_ptr<KeptRecords> kept;
    // READBACK=moduser: MODUSER.DAT beside the drop file, over `kept`.
    std::unique_ptr<ModUserRecords> modUser;
};

// Where the session's record is read and written: the kept record with
// READBACK=no, it and MODUSER.DAT with READBACK=moduser, else DOOR.SYS (see
// leavesDropFileAsWritten).
RecordStore& callerRecords(const DoorDropFile& drop, const DoorParts& parts);

// Reads and checks the drop file `given` (relative to the current folder:
// call it before changing into the board folder).  Fails with the one line
// that names the file's fault.
[[nodiscard]] Result<DoorDropFile> loadDropFile(const std::string& given);

// The dial-out line (command line values when given, else the board's
// [bbs-host] settings), the board's grant command and record keeping as
// the board's reading took them (host/config/host_settings.h), the node
// folder, and the caller's own record (with READBACK=no or moduser the
// caller's kept record is read from the board's users.ini now, the current
// folder).
// DOOR32.SYS holds no flags and no telephone number: it needs READBACK=no
// or moduser, and ASKNUMBER=yes or a number in the caller's kept record.
// The dial-out device is chosen only when the dialer is about to run
// (dial_out_claim.h).  `note` takes the session's notes for the sysop
// (bbs.log).  Fails with the one line (and the setting's place) to refuse
// on; nothing is written then.
[[nodiscard]] Result<DoorParts> configureDoor(std::optional<long> port, std::optional<long> speed,
                                              const BoardConfig& board, DoorDropFile& drop,
                                              std::function<void(const std::string&)> note);

}  // namespace bbshost::door

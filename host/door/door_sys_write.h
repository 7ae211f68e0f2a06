#pragma once
// DOOR.SYS written back the way the BBS reads it after a door whose "modify
// user data" option is on: the caller's level on line 15, flag set 1 on
// line 23 as 26 columns (column k holds the k-th letter when that flag is
// set, a blank when not), every other line byte for byte with its own line
// end.  A line whose value did not change is left as the BBS wrote it, so a
// session that changed nothing gives the file back unchanged.

#include <cstdint>
#include <string>

#include "host/door/door_sys.h"

namespace bbshost::door {

// Flags A-Z (bits 31-6) as line 23's 26 columns.  Flags 1-6 have no column.
std::string flagColumns(std::uint32_t flags);

// The file's bytes with `level` and `flags` in place of what `read` found.
std::string doorSysWithGrant(const DoorSys& file, const DoorCaller& read, std::uint16_t level,
                             std::uint32_t flags);

}  // namespace bbshost::door

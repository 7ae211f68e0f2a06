#pragma once
// DOOR32.SYS as BBS packages write it for a door: 11 lines, LF or CR LF.
//
//   1  comm type: 0 local, 1 serial, 2 telnet
//   2  comm or socket handle: a descriptor the door inherits, or 0 / -1
//      for standard I/O
//   3  baud rate                 7  alias (handle)
//   4  BBS software and version  8  security level, 0 to 65535
//   5  user record number        9  minutes left (WWIV: seconds)
//   6  real name                 10 emulation: 0-4, or ANSI / ASCII
//                                11 node number
//
// The file holds no telephone number and no flags.  Pure functions over a
// byte buffer, so the reader can be fuzzed.

#include <optional>
#include <string>
#include <string_view>

#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_error.h"

namespace bbshost::door {

inline constexpr int k32CommTypeLine = 1;
inline constexpr int k32HandleLine = 2;
inline constexpr int k32BaudLine = 3;
inline constexpr int k32SoftwareLine = 4;
inline constexpr int k32UserNumberLine = 5;
inline constexpr int k32RealNameLine = 6;
inline constexpr int k32AliasLine = 7;
inline constexpr int k32LevelLine = 8;
inline constexpr int k32TimeLeftLine = 9;
inline constexpr int k32EmulationLine = 10;
inline constexpr int k32NodeLine = 11;

// No BBS session lasts longer than a day: a larger time left from WWIV,
// which writes seconds there, can only be seconds.
inline constexpr long k32MinutesInADay = 24 * 60;
// The most minutes a caller can be given: what DOS boards write for "no
// limit".  More is no time left a package means.
inline constexpr long k32MostMinutes = 32767;

// What DOOR32.SYS says beyond the caller's record.
struct Door32Facts {
    long commType = 0;  // 0 local, 1 serial, 2 telnet
    long handle = -1;   // -1 when the line says standard I/O
    std::string software;
    long emulation = 0;  // 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max Graphics
    // Line 9 was taken as seconds; for bbs.log.
    std::optional<std::string> timeLeftNote;
};

// Reads `bytes` (the file named `fileName` in messages) into `file` (every
// line with its line end, as DOOR.SYS is kept), `caller` (user number, name
// from line 6, or line 7 when line 6 is empty, level, minutes left, node; no
// numbers, no flags) and `facts`.  A NUL byte, a missing line up to 11, a
// control character or more than 79 characters in a name, a line that is no
// number in its range, no name at all, or a comm type and handle that make
// no sense together fails with the error at its line; the outputs are then
// left as they were.
DropFileStatus parseDoor32Sys(std::string_view bytes, const std::string& fileName, DoorSys& file,
                              DoorCaller& caller, Door32Facts& facts);

}  // namespace bbshost::door

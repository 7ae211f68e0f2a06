#pragma once
// DOOR.SYS as BBS packages write it for a door: 31 lines in the older form,
// 52 in the newer, each ended by CR LF (or LF for a door marked native).
// The door reads these lines:
//
//   4   node number                 15  security level, 0 to 65535
//   10  caller's name               19  minutes left
//   12  voice telephone number      23  flag set 1: any letters A-Z in it
//   13  data telephone number       26  user number
//   20  graphics: "GR" ANSI, "NG" none (ASCII), "7E" no code page 437
//
// Line 14 holds the caller's password in clear.  It is kept, with every line
// the door does not read, byte for byte for the write-back, and never goes
// into a message, a log line or another file.
//
// Pure functions over a byte buffer, so the reader can be fuzzed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dropfiles/drop_file_error.h"

namespace bbshost::door {

inline constexpr int kNodeLine = 4;
inline constexpr int kNameLine = 10;
inline constexpr int kVoiceLine = 12;
inline constexpr int kDataLine = 13;
inline constexpr int kPasswordLine = 14;
inline constexpr int kLevelLine = 15;
inline constexpr int kMinutesLine = 19;
inline constexpr int kGraphicsLine = 20;
inline constexpr int kFlagsLine = 23;
inline constexpr int kUserNumberLine = 26;

// Flag A is bit 31 of the caller's flags; A-Z are bits 31-6, flags 1-6 bits
// 5-0, which line 23 has no column for.
inline constexpr std::uint32_t kFlagA = 0x80000000u;
inline constexpr std::uint32_t kLetterFlags = 0xFFFFFFC0u;

// A drop file is a few hundred bytes; anything far larger is no drop file.
inline constexpr std::size_t kMaxDropFileBytes = 64 * 1024;
// The caller's record holds 79 characters a text field.
inline constexpr std::size_t kMaxTextField = 79;

// The file as read: every line with its own line end ("\r\n", "\n", or ""
// for a last line without one), so that it can be written back unchanged.
struct DoorSys {
    struct Line {
        std::string text;
        std::string end;
    };
    std::vector<Line> lines;
};

// What the door takes from the file.
struct DoorCaller {
    std::string name;
    std::string voiceNumber;  // empty when line 12 holds no digit
    std::string dataNumber;   // empty when line 13 holds no digit
    std::uint16_t level = 0;
    long minutesLeft = 0;
    // Flag A is bit 31, as in the caller's record; only A-Z can come from
    // line 23, so bits 5-0 (flags 1-6) stay clear.
    std::uint32_t flags = 0;
    long userNumber = 0;
    long node = 0;
    // The caller's terminal takes plain ASCII, no ANSI sequences: DOOR.SYS
    // line 20 "NG", DOOR32.SYS line 10 ASCII (0).  Any other value
    // (or none) is ANSI, what every package writes for a telnet caller.
    bool plainText = false;
};

// Reads `bytes` (the file named `fileName` in messages).  A NUL byte
// anywhere, a missing line up to 26, a control character or more than 79
// characters in the name or a number, or a numeric line that is no number
// in its range fails with the error at its line; `file` and `caller` are then
// left as they were.  Lines after 26 may be missing: they are kept as found.
DropFileStatus parseDoorSys(std::string_view bytes, const std::string& fileName, DoorSys& file,
                            DoorCaller& caller);

// A voice or data number as the door takes it: a field that holds no digit
// is no number (WWIV writes the caller's real name on line 13) and reads as
// empty, so the module says it cannot be dialled instead of offering it.
std::string numberOfField(std::string_view text);

// Line 23's letters as flag bits: any letter A-Z, in either case, anywhere
// in the line, sets its flag; every other character is ignored.
std::uint32_t flagsOfLine(std::string_view line);

// The file's bytes again, exactly as read.
std::string doorSysBytes(const DoorSys& file);

// DOOR.SYS written back the way the BBS reads it after a door whose "modify
// user data" option is on: the caller's level on line 15, flag set 1 on
// line 23 as 26 columns (column k holds the k-th letter when that flag is
// set, a blank when not), every other line byte for byte with its own line
// end.  A line whose value did not change is left as the BBS wrote it, so a
// session that changed nothing gives the file back unchanged.

// Flags A-Z (bits 31-6) as line 23's 26 columns.  Flags 1-6 have no column.
std::string flagColumns(std::uint32_t flags);

// The file's bytes with `level` and `flags` in place of what `read` found.
std::string doorSysWithGrant(const DoorSys& file, const DoorCaller& read, std::uint16_t level,
                             std::uint32_t flags);

}  // namespace bbshost::door

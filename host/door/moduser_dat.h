#pragma once
// MODUSER.DAT, the file Synchronet reads back after a door whose drop file
// is not DOOR.SYS ("modify user data"), in the node folder:
//
//   1  credit change: 0 for none
//   2  the new level: taken when it begins with a digit and is below the
//      sysop level; empty changes nothing
//   3  ignored
//   4  flag set 1: its letters are added, or removed when the line holds a
//      "-" anywhere; empty changes nothing
//   5-7 flag set 2, exemptions, restrictions: left empty
//
// The file says what a session changed, not what the caller holds: the
// package's own record keeps everything else.

#include <cstdint>
#include <optional>
#include <string>

namespace bbshost::door {

inline constexpr const char* kModUserFileName = "MODUSER.DAT";

struct ModUserDat {
    std::string bytes;
    // Flags the session both added and removed: line 4 can say only one,
    // so it says the added ones, and this names the removed ones for
    // bbs.log.
    std::optional<std::string> removalNotWritten;
};

// The change from `level`/`flags` at the session's start to `nowLevel`/
// `nowFlags`.  Only the letter flags count: flag set 1 holds A to Z.
ModUserDat modUserDat(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                      std::uint32_t nowFlags);

// True when the file would change nothing at all.
bool changesNothing(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                    std::uint32_t nowFlags);

}  // namespace bbshost::door

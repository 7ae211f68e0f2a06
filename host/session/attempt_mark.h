#pragma once
// The attempt mark: the flags of ATMPTFLAGS that the module sets on a caller
// before it dials and clears at the right code.  The host reads it where a
// record is written on behalf of the gate: before the dialer runs (another
// session may have set it meanwhile) and when a door caller's kept record
// goes to a new name (the mark stays).

#include <cstdint>

#include "host/board/settings_file.h"

namespace bbshost {

// The flags of ATMPTFLAGS in [zunk], read as the module reads them (its
// first 39 characters).  0 when the key is absent or empty.
std::uint32_t attemptMarkOf(const SettingsFile& settings);

// Whether `flags` hold the whole mark, as the gate tests it: an empty mark
// is held by everyone.
inline bool holdsMark(std::uint32_t flags, std::uint32_t mark) {
    return (flags & mark) == mark;
}

}  // namespace bbshost

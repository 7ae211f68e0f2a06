/*
 * Turns a granted level and flag set back into drop file bytes, by patching at most two lines in a
 * copy of the parsed file and joining it with doorSysBytes.
 */
#include "host/door/door_sys_write.h"

#include <cstring>

#include "host/files/file_io.h"

namespace bbshost::door {

std::string flagColumns(std::uint32_t flags) {
    std::string columns(26, ' ');
    for (int k = 0; k < 26; ++k) {
        if ((flags & (kFlagA >> k)) != 0) {
            columns[static_cast<std::size_t>(k)] = static_cast<char>('A' + k);
        }
    }
    return columns;
}

std::string doorSysWithGrant(const DoorSys& file, const DoorCaller& read, std::uint16_t level,
                             std::uint32_t flags) {
    DoorSys written = file;
    if (level != read.level) {
        written.lines[kLevelLine - 1].text = std::to_string(level);
    }
    if ((flags & kLetterFlags) != (read.flags & kLetterFlags)) {
        written.lines[kFlagsLine - 1].text = flagColumns(flags);
    }
    return doorSysBytes(written);
}

}  // namespace bbshost::door

// DOOR.SYS over any bytes.  A refused file gives a one-line message that
// never shows line 14; an accepted file comes back byte for byte, and a
// grant written into it reads back as that level and those flags with every
// other field as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/dropfiles/door_sys.h"

namespace {

using namespace bbshost::door;

bool sameFields(const DoorCaller& a, const DoorCaller& b) {
    return a.name == b.name && a.voiceNumber == b.voiceNumber && a.dataNumber == b.dataNumber &&
           a.minutesLeft == b.minutesLeft && a.userNumber == b.userNumber && a.node == b.node;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DoorSys file;
    DoorCaller caller;
    if (auto status = parseDoorSys(bytes, "DOOR.SYS", file, caller); !status) {
        std::string message = describeDropFileError(status.fault());
        if (message.empty() || message.find('\n') != std::string::npos || !file.lines.empty()) {
            std::abort();
        }
        // The faulty line's bytes are never quoted (a shifted file puts the
        // password there): no '"' comes from the file into the message.
        if (message.find('"') != std::string::npos) {
            std::abort();
        }
        return 0;
    }
    if (doorSysBytes(file) != bytes) {
        std::abort();
    }
    // The grant: the level and flags from the input's own first bytes.
    std::uint16_t level = static_cast<std::uint16_t>(size > 1 ? (data[0] << 8) | data[1] : 0);
    std::uint32_t flags = size > 5 ? (std::uint32_t{data[2]} << 24 | std::uint32_t{data[3]} << 16 |
                                      std::uint32_t{data[4]} << 8 | data[5])
                                   : 0;
    std::string written = doorSysWithGrant(file, caller, level, flags);
    DoorSys again;
    DoorCaller granted;
    if (!parseDoorSys(written, "DOOR.SYS", again, granted)) {
        std::abort();  // a file the door read stays readable after its write-back
    }
    if (granted.level != level || (granted.flags & kLetterFlags) != (flags & kLetterFlags) ||
        !sameFields(caller, granted) || again.lines.size() != file.lines.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        bool grantLine = i == kLevelLine - 1 || i == kFlagsLine - 1;
        if (again.lines[i].end != file.lines[i].end ||
            (!grantLine && again.lines[i].text != file.lines[i].text)) {
            std::abort();
        }
    }
    return 0;
}

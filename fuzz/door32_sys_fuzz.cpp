// DOOR32.SYS over any bytes.  A refused file gives a one-line message and
// takes nothing; an accepted file comes back byte for byte, with every value
// in the range the door relies on.  The same bytes, read as a session's
// change, make a MODUSER.DAT that Synchronet's rules turn into that change.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/dropfiles/door32_sys.h"
#include "host/records/moduser_records.h"

namespace {

using namespace bbshost::door;

void checkReading(std::string_view bytes) {
    DoorSys file;
    DoorCaller caller;
    Door32Facts facts;
    if (auto status = parseDoor32Sys(bytes, "DOOR32.SYS", file, caller, facts); !status) {
        std::string message = describeDropFileError(status.fault());
        if (message.empty() || message.find('\n') != std::string::npos || !file.lines.empty() ||
            !caller.name.empty()) {
            std::abort();
        }
        return;
    }
    if (doorSysBytes(file) != bytes || caller.name.empty() || caller.name.size() > kMaxTextField) {
        std::abort();
    }
    for (char c : caller.name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            std::abort();  // a name goes into logs and users.ini
        }
    }
    if (caller.minutesLeft < 0 || caller.minutesLeft > k32MostMinutes || facts.commType < 0 ||
        facts.commType > 2 || facts.handle < -1 || facts.emulation < 0 || facts.emulation > 4 ||
        !caller.voiceNumber.empty() || !caller.dataNumber.empty() || caller.flags != 0) {
        std::abort();
    }
}

// Synchronet's reading of MODUSER.DAT's lines 2 and 4 on `level`/`flags`.
void applyAsSynchronet(const std::string& bytes, std::uint16_t& level, std::uint32_t& flags) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (lines.size() != 7 || !line.empty() || lines[0] != "0" || !lines[2].empty()) {
        std::abort();
    }
    if (!lines[1].empty()) {
        level = static_cast<std::uint16_t>(std::atoi(lines[1].c_str()));
    }
    const bool remove = lines[3].find('-') != std::string::npos;
    for (char c : lines[3]) {
        if (c >= 'A' && c <= 'Z') {
            std::uint32_t bit = kFlagA >> (c - 'A');
            flags = remove ? flags & ~bit : flags | bit;
        } else if (c != '-') {
            std::abort();
        }
    }
}

std::uint32_t wordAt(const std::uint8_t* data) {
    return std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 |
           std::uint32_t{data[2]} << 8 | data[3];
}

void checkModUser(const std::uint8_t* data, std::size_t size) {
    if (size < 12) {
        return;
    }
    const std::uint16_t level = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    const std::uint16_t nowLevel = static_cast<std::uint16_t>(data[2] << 8 | data[3]);
    const std::uint32_t flags = wordAt(data + 4);
    const std::uint32_t nowFlags = wordAt(data + 8);
    ModUserDat dat = modUserDat(level, flags, nowLevel, nowFlags);
    std::uint16_t appliedLevel = level;
    std::uint32_t appliedFlags = flags;
    applyAsSynchronet(dat.bytes, appliedLevel, appliedFlags);
    const std::uint32_t letters = kLetterFlags;
    if (appliedLevel != nowLevel) {
        std::abort();
    }
    // Every added letter arrives; a removal is lost only when it is said so.
    const std::uint32_t missing = (appliedFlags ^ nowFlags) & letters;
    if ((missing & nowFlags) != 0 || (missing != 0 && !dat.removalNotWritten)) {
        std::abort();
    }
    if (changesNothing(level, flags, nowLevel, nowFlags) != (dat.bytes == "0\n\n\n\n\n\n\n")) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkReading(std::string_view(reinterpret_cast<const char*>(data), size));
    checkModUser(data, size);
    return 0;
}

#include "host/door/moduser_dat.h"

#include "host/door/door_sys.h"

namespace bbshost::door {

namespace {

std::string lettersOf(std::uint32_t flags) {
    std::string letters;
    for (int i = 0; i < 26; ++i) {
        if ((flags & (kFlagA >> i)) != 0) {
            letters += static_cast<char>('A' + i);
        }
    }
    return letters;
}

}  // namespace

bool changesNothing(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                    std::uint32_t nowFlags) {
    return level == nowLevel && ((flags ^ nowFlags) & kLetterFlags) == 0;
}

ModUserDat modUserDat(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                      std::uint32_t nowFlags) {
    const std::uint32_t added = nowFlags & ~flags & kLetterFlags;
    const std::uint32_t removed = flags & ~nowFlags & kLetterFlags;
    ModUserDat dat;
    std::string flagLine;
    if (added != 0) {
        // The grant is what the sysop's access rules look at: it goes in.
        flagLine = lettersOf(added);
        if (removed != 0) {
            dat.removalNotWritten = lettersOf(removed);
        }
    } else if (removed != 0) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
        // about a literal prepended to a temporary.
        flagLine = "-";
        flagLine += lettersOf(removed);
    }
    dat.bytes = "0\n";
    if (nowLevel != level) {
        dat.bytes += std::to_string(nowLevel);
    }
    dat.bytes += "\n\n";
    dat.bytes += flagLine;
    dat.bytes += "\n\n\n\n";
    return dat;
}

}  // namespace bbshost::door

/*
 * Words the sysop's note about a grant that could not be stored; it only builds the address and
 * the lines, and sends nothing itself.
 */
#include "host/session/unsaved_grant.h"

#include <cstring>

#include "host/board/users_file.h"

namespace bbshost {

namespace {

std::string flagsText(std::uint32_t flags) {
    const std::string text = formatFlagList(flags);
    // A record without flags would leave a gap in the note's sentence.
    return text.empty() ? "none" : text;
}

}  // namespace

NoteAddress unsavedGrantAddress() {
    return NoteAddress{"", "Sysop", "a grant that could not be saved"};
}

std::vector<std::string> unsavedGrantNote(const UnsavedGrant& grant) {
    // The length is capped at the array's size, so a name that fills it without a closing zero is
    // not read past its end.
    const std::string name(grant.wanted.name, strnlen(grant.wanted.name, sizeof grant.wanted.name));
    return {"The call-back verified user " + std::to_string(grant.recordNo) + " (" + name +
                "), but their record could not be saved: " + grant.why + ".",
            "It should hold level " + std::to_string(grant.wanted.level) + " and flags " +
                flagsText(grant.wanted.flags) + ";",
            "it holds level " + std::to_string(grant.onDisk.level) + " and flags " +
                flagsText(grant.onDisk.flags) + ".",
            "Please set it by hand (bbs-host --clear-attempt clears an attempt flag)."};
}

}  // namespace bbshost

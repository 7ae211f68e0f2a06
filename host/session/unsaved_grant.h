#pragma once
// A grant the module gave that the board could not store (users.ini made
// unparsable, replaced by a folder, the disk full between the connect and
// the code).  The module has told the caller their access is granted; the
// host adds one line that it could not be saved, leaves the sysop a note
// in the message base with what should have been granted, and the session
// ends with the status of a failed final write (kExitRecordNotWritten).

#include <string>
#include <vector>

#include "host/session/message_base.h"
#include "module/user_record.h"

namespace bbshost {

struct UnsavedGrant {
    int recordNo = 0;
    ringcheck::UserRecord wanted;  // what the module wrote
    ringcheck::UserRecord onDisk;  // what the record held as last read or written
    std::string why;               // the write's failure, for the note
};

// The one line the caller is told after the module's own texts.
inline constexpr const char* kGrantNotSavedLine =
    "Sorry, your new access could not be saved. The sysop has been told and will see to it.";

// The sysop's note: addressed to the sysop, its lines saying who, what
// should have been granted, what the record holds and why it failed.
NoteAddress unsavedGrantAddress();
std::vector<std::string> unsavedGrantNote(const UnsavedGrant& grant);

}  // namespace bbshost

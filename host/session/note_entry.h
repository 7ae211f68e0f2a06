#pragma once
// Menu function 27: the caller types a note for the sysop, which goes into
// the message base (message_base.h).  The caller sees whom it is for and
// its subject, types up to kNoteMaxLines lines of kNoteLineLength
// characters (a longer line wraps as in an editor), and ends it with an
// empty line.
//
// Whatever the caller typed is kept, even when they vanish half-way through
// a line: the note is saved before the session ends (caller_terminal.h).
// A note that cannot be appended is said to `log` (one line for bbs.log)
// and, while the caller is there, to the caller.

#include <functional>
#include <string>

#include "host/session/caller_terminal.h"
#include "host/session/message_base.h"

namespace bbshost {

// Lines a note may have, and characters a line.
inline constexpr int kNoteMaxLines = 50;
inline constexpr int kNoteLineLength = 72;

struct NoteEntry {
    NoteAddress address;
    std::string from;  // the caller's name
    std::string date;
    std::string messagesPath;
};

void takeNote(CallerTerminal& terminal, const NoteEntry& note,
              const std::function<void(const std::string&)>& log);

}  // namespace bbshost

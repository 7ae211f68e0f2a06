#pragma once
// A fault in one of the board's text files (settings.ini, users.ini), found
// while reading it.  The parsers hand one of these back instead of guessing,
// so the sysop is told the file, the line and what is wrong with it.

#include <string>

#include "host/base/result.h"

namespace bbshost {

enum class BoardProblem {
    kCannotRead,        // the file exists but cannot be read (detail: strerror)
    kMissingFile,       // a file the board must have is not there
    kControlCharacter,  // a control character (other than a tab) in a line
    kBadSectionHeader,  // "[" without a closing "]", or an empty name
    kOutsideSection,    // KEY=value before the first [section]
    kNoEquals,          // a line that is neither a comment, a section nor KEY=value
    kEmptyKey,          // "=value" with nothing before the "="
    kDuplicateKey,      // the same key twice in one section
    kDuplicateSection,  // the same [section] twice
    kUnknownSection,    // users.ini: a section that is not [user N]
    kBadLevel,          // users.ini: level is not a number from 0 to 65535
    kBadFlags,          // users.ini: flags holds a character that names no flag
    kValueTooLong,      // users.ini: name/voice/data longer than its 79 characters
    kNoSuchRecord,      // users.ini: no [user N] for the caller's record number
    kCannotWrite,       // the file could not be written (detail: strerror)
    kNotTheFileRead,    // a drop file replaced since the session read it (detail: what differs)
    kHeldBack,          // the record as it stands forbade the write (detail: why)
};

// One line of text for the problem alone, such as "level is not a number from
// 0 to 65535".
const char* boardProblemText(BoardProblem problem);

struct BoardError {
    std::string file;  // as the sysop knows it: "users.ini"
    int line = 0;      // 1-based; 0 when the problem is the file as a whole
    BoardProblem problem = BoardProblem::kCannotRead;
    // Optional, and never text taken from the faulty line: a line may hold
    // another user's secret (a password typed without its "="), and these
    // messages reach logs and screens.  The detail is the code of a
    // control character, the name of the host's own field, a record number
    // ("user 3"), or strerror text.
    std::string detail;
};

// "users.ini:12: level is not a number from 0 to 65535"; with a detail
// "users.ini:12: holds a control character (code 27)"; without a line
// number "users.ini: ...".  Control characters in the detail are shown as
// '?', so the message itself is always one line.
std::string describeBoardError(const BoardError& error);

// Done, or the board's fault.
using BoardStatus = Result<void, BoardError>;

// The same as the host's one fault type: describe() gives describeBoardError's line.
Fault toFault(const BoardError& error);

}  // namespace bbshost

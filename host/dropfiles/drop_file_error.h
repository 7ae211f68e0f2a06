#pragma once
// A drop file the door cannot use: which file, which line, and why.  The
// reader hands one of these back instead of guessing, and the file is then
// left exactly as the BBS wrote it.

#include <string>

#include "host/base/result.h"

namespace bbshost::door {

enum class DropFileProblem {
    kNotFound,          // no file of that name, in any letter case
    kAmbiguousName,     // two or more files match the name in other letter cases
    kNotRegularFile,    // a folder, FIFO or device of that name
    kCannotRead,        // exists but cannot be read (detail: strerror)
    kTooLarge,          // larger than any drop file a BBS writes
    kNulByte,           // a NUL byte: not a text file
    kMissingLine,       // the file ends before a line the door reads
    kControlCharacter,  // a control character in a text field the door reads
    kTooLong,           // a text field longer than the caller's record holds
    kNotANumber,        // a numeric field that is no number in its range
    kNoName,            // neither name line holds a name
    kMakesNoSense,      // a value no package writes there
    kTwoCallers,        // a folder's DOOR.SYS and DOOR32.SYS name different callers
    kCannotWrite,       // the write-back failed (detail: strerror)
};

// The problem as a phrase: "is not a number from 0 to 65535".
const char* dropFileProblemText(DropFileProblem problem);

struct DropFileError {
    std::string file;  // the path as found
    int line = 0;      // 1-based; 0 for the file as a whole
    DropFileProblem problem = DropFileProblem::kCannotRead;
    std::string subject;  // what the line should hold: "the security level"; never its bytes
    std::string detail;   // after the problem: "from 0 to 65535", "(Permission denied)"
};

// Done, or why the drop file cannot be used.
using DropFileStatus = Result<void, DropFileError>;

// A line that does not hold what the reader expected there.  Only what was
// expected is named, never the line's bytes: in a file shifted by a line
// the password stands where a number was expected.  Every drop-file reader
// builds its line faults with this.
DropFileError lineFault(const std::string& file, int line, DropFileProblem problem,
                        std::string expected, std::string detail = "");

// One line: "/bbs/node1/DOOR.SYS:15: the security level is not a whole
// number from 0 to 65535".  Control characters show as "?", so a field's
// bytes can never start a second line.
std::string describeDropFileError(const DropFileError& error);

}  // namespace bbshost::door

#pragma once
// The text data file, read through the module's own reader and lookup
// (module/message_display.h): lines in pieces of at most 78 characters,
// each piece taken as a line of its own.  Reports, for the blocks "MSG01" to
// "MSG21" that the dialogue shows:
//   - a key missing, or present more than once (the first line that begins
//     with it wins, whatever it was meant to be);
//   - a block without a terminator line that runs into the next key line;
//   - a shown line whose macro has no ">" or a letter other than V, D, N,
//     or that holds a NUL byte (the rest of it is not shown);
// and, anywhere in the file, a line long enough to be read in pieces.
// Reads the file once, keeping one piece at a time, so a huge file costs
// no memory.

#include <string>

#include "host/check/finding.h"
#include "module/text_file.h"

namespace boardcheck {

// The first and last key the dialogue shows.
inline constexpr int kFirstMessage = 1;
inline constexpr int kLastMessage = 21;

// Checks the text data file `file`, open and at its start, reading it to
// its end; `fileName` names it in findings.
void checkTextFile(ringcheck::TextFile& file, const std::string& fileName, Findings& findings);

}  // namespace boardcheck

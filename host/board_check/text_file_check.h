#pragma once
// The text data file, read as the module reads it: lines in pieces of at
// most 78 characters (the line end counted, a CR before the LF dropped),
// each piece taken as a line of its own.  Reports, for the blocks "MSG01" to
// "MSG21" that the dialogue shows:
//   - a key missing, or present more than once (the first line that begins
//     with it wins, whatever it was meant to be);
//   - a block without a terminator line that runs into the next key line;
//   - a shown line whose macro has no ">" or a letter other than V, D, N,
//     or that holds a NUL byte (the rest of it is not shown);
// and, anywhere in the file, a line long enough to be read in pieces.
// Reads the stream once, keeping one piece at a time, so a huge file costs
// no memory.

#include <istream>
#include <string>

#include "host/board_check/finding.h"

namespace boardcheck {

// The first and last key the dialogue shows.
inline constexpr int kFirstMessage = 1;
inline constexpr int kLastMessage = 21;
// What one read of the module takes at most, the line end counted.
inline constexpr int kPieceChars = 78;

// Checks the text data file read from `in`; `fileName` names it in findings.
void checkTextFile(std::istream& in, const std::string& fileName, Findings& findings);

}  // namespace boardcheck

#pragma once
// Message blocks of the text data file.  A block is a key line whose first
// five characters are its key ("MSG" and two digits; compared without
// regard to case), then body lines up to a line that begins with "*" or
// the end of the file.  Lines are read in pieces of at most 78 characters,
// each handled as a line of its own.  Characters from the file reach the
// screen as values ("%c"), never as formats.

#include "module/module_state.h"

namespace ringcheck {

// Rewinds the file and reads up to and including the first line that begins
// with `key` (five characters).  A key missing, or found only on a last line
// without a line end, leaves the file at its end.  A read error counts as
// the end of the file.
void seekMessage(ModuleState& state, const char* key);

// Shows lines from the current read position up to, not including, the
// next line that begins with "*", or to the end of the file.
void showMessage(ModuleState& state);

// Writes the line in `state.lineBuffer` with its first macro replaced:
// "<V...>", "<D...>", "<N...>" become the stored voice number, data number
// or name; any other letter writes nothing for the macro.  The first ">"
// after the "<" closes it; without one, the rest of the line (its line end
// included) is not written.
void showMessageLine(ModuleState& state);

}  // namespace ringcheck

#pragma once
// Message blocks of the text data file.  A block is a key line whose first
// five characters are its key ("MSG" and two digits; compared without
// regard to case), then body lines up to a line that begins with "*" or
// the end of the file.  Lines are read in pieces of at most 78 characters,
// each handled as a line of its own.  Characters from the file reach the
// screen as values ("%c"), never as formats.

#include "module/module_state.h"

namespace ringcheck {

// The pieces below are what the lookup and the display decide; the board
// checker reads the file through them too, so both judge a file alike.

// Reads the next piece of a line into `piece` (room for kLinePieceChars + 1):
// at most kLinePieceChars characters, stopping after a line feed, always
// terminated.  Gives the count read, 0 at the end of the file; a NUL byte
// read from the file counts but ends the text.
int readMessagePiece(TextFile& file, char* piece);

// True when `line` begins with the five characters of `key`, compared
// without regard to letter case.
bool beginsWithKey(const char* line, const char* key);

// True when the lookup for `key` finds its block at `piece`, just read
// from `file`: the piece begins with the key and the read did not meet the
// end of the file (a key on a last line without line end is not found).
bool isKeyLineOf(const TextFile& file, const char* piece, const char* key);

// True when `piece` ends the block being shown (it begins with "*").
bool endsMessageBlock(const char* piece);

// What a macro's letter writes in its place.
enum class MacroValue { kNothing, kVoiceNumber, kDataNumber, kName };

// The first macro of a terminated line.  `open` is its "<" (null when the
// line holds none); `value` follows from the character right after it;
// `close` is the first ">" behind the "<", null when there is none and the
// rest of the line, its line end included, is not written.
struct Macro {
    const char* open = nullptr;
    MacroValue value = MacroValue::kNothing;
    const char* close = nullptr;
};
Macro findMacro(const char* line);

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

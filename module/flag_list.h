#pragma once
// Flag lists: texts of flag characters naming the caller's 32 user flags.
// "A" to "Z" (either case) are flags 1 to 26, "1" to "6" flags 27 to 32;
// flag A is bit 31 and flag 6 bit 0 of the host's flags field.

#include <cstdint>

namespace ringcheck {

// The bit that character `c` selects, or 0 when it names no flag.  Letters
// are upper-cased first.  "0" and the six characters after "Z" in ASCII
// fall inside the range and alias "Z" and "1" to "6", as the board's flag
// numbering has always done; "7" to "9" and everything else select nothing.
std::uint32_t flagBit(char c);

// True when every character of `list` selects a bit set in `flags`
// (a character given twice counts twice; one that selects no bit counts as
// not held).  An empty list is held by everyone.
bool holdsAllFlags(std::uint32_t flags, const char* list);

// Sets / clears in `flags` the bit of every character of `list`; characters
// that select no bit change nothing.
void setFlagList(std::uint32_t& flags, const char* list);
void clearFlagList(std::uint32_t& flags, const char* list);

}  // namespace ringcheck

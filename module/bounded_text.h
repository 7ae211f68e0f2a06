#pragma once
// Copying and appending into the module's fixed buffers.  Nothing here ever
// writes past `size` bytes, and nothing cuts silently: a text that does not
// fit is reported so that the caller can refuse it.

namespace ringcheck {

// Copies `source` into `buffer` (room for `size` bytes, terminator
// included).  False, with `buffer` left empty, when it does not fit.
bool copyText(char* buffer, int size, const char* source);

// Appends `source` to the terminated text in `buffer`.  False, with `buffer`
// left as it was, when the result would not fit in `size` bytes.
bool appendText(char* buffer, int size, const char* source);

// Length of a terminated text, looking at no more than `limit` bytes; gives
// `limit` when no terminator is found within them.
int boundedLength(const char* text, int limit);

}  // namespace ringcheck

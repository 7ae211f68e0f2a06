#pragma once
// Keys from the caller's raw byte stream.  Folds what terminals send into
// the few keys the host acts on: Enter (CR, LF, or CR LF as one key),
// Backspace (BS or DEL), printable ASCII, and everything else (escape
// sequences of arrow and function keys, other control bytes, UTF-8
// characters) as one "other" key each, so that the bytes of one key press
// never count as several.

#include <cstdint>

#include "host/lines/caller_line.h"
#include "host/session/clock.h"

namespace bbshost {

struct Key {
    enum class Kind {
        kChar,  // printable ASCII in `c`
        kEnter,
        kBackspace,
        kOther,        // any other key
        kTimeUp,       // the deadline passed first
        kGone,         // the caller is gone
        kInterrupted,  // a termination signal arrived
    };
    Kind kind = Kind::kGone;
    char c = 0;
};

class KeyReader {
  public:
    KeyReader(CallerLine& line, Clock& clock);

    // Waits for the next key until the monotonic millisecond `deadline`.
    Key next(std::int64_t deadline);

  private:
    // One byte, waiting no longer than `deadline`.
    CallerLine::ReadResult byteUntil(std::int64_t deadline);
    // Skips the rest of an escape sequence or of a UTF-8 character.
    void skipSequenceAfter(unsigned char first);

    CallerLine& line_;
    Clock& clock_;
    bool afterCr_ = false;
};

}  // namespace bbshost

#pragma once
// What the caller sees and types: text to the screen (kept for the log's
// quote, shown_text.h), the choice of one key, and the edited line of an
// input field or of a note.
//
// Keys come from a KeySource.  It gives the next key or does not return at
// all: when the caller is gone it runs `beforeEnd` (when given; a note
// saves what was typed) and ends the session (session_end.h), so every
// function here that waits may leave by that exception, with nothing typed
// so far returned.

#include <functional>
#include <string>
#include <string_view>

#include "host/session/key_reader.h"
#include "host/session/screen.h"
#include "host/session/shown_text.h"

namespace bbshost {

// The widest input field drawn: one line of an 80-column screen, less the
// column the cursor stands in at its end.
inline constexpr int kInputFieldMaxWidth = 79;

using KeySource = std::function<Key(const std::function<void()>& beforeEnd)>;

class CallerTerminal {
  public:
    CallerTerminal(Screen& screen, KeySource keys);

    Screen& screen() { return screen_; }
    const ShownText& shown() const { return shown_; }

    // Writes to the caller's screen, and keeps it for the log's quote.
    void show(std::string_view text);
    void moveTo(int column, int row);

    // Waits for a key of `allowed`: the exact character first, then a
    // letter in the other case; shows the one taken.  '\0' at once for
    // nothing allowed (it could never come).
    char askChoice(const char* allowed);

    // An input field of `maxLength`: drawn first when `draw` (blanks over
    // its length, at most kInputFieldMaxWidth, and the cursor back at its
    // start, so a second entry at the same place does not show the first
    // one's characters), then edited into `buffer`, which has room for
    // maxLength + 1 bytes.  Nothing for a null buffer or a negative length.
    void inputLine(char* buffer, int maxLength, bool draw);

    // Reads one edited line into `text`, up to Enter.  The line starts from
    // *carried when given (and empties it).  Keys past maxLength are
    // ignored, unless `wrap`: then such a key ends the line the way a word
    // wrap does, the last word moving with the key into *carried for the
    // next line.
    void editLine(std::string& text, int maxLength, const std::function<void()>& beforeEnd,
                  std::string* carried = nullptr, bool wrap = false);

  private:
    Screen& screen_;
    KeySource keys_;
    ShownText shown_;
};

}  // namespace bbshost

#pragma once
// bbs.log: one line per event, the local date and time first.

#include <string>
#include <string_view>

#include "host/session/clock.h"

namespace bbshost {

// Control characters (0x00-0x1F, 0x7F) become '?', so a value such as a
// caller's name or number can never start a second, forged log line.
std::string harmlessText(std::string_view text);

class EventLog {
  public:
    // `tag`, when not empty, goes before every line's text: a door's
    // "node 3", so the lines of a BBS's nodes sharing one board can be told
    // apart.
    EventLog(std::string path, Clock& clock, std::string tag = "");

    // Appends "YYYY-MM-DD HH:MM:SS text" ("YYYY-MM-DD HH:MM:SS tag: text"
    // with a tag); a level above 0 is written as "(N) " before the text.
    // False when the file cannot be written (the caller decides whether to
    // tell anyone).
    bool write(int level, std::string_view text);

  private:
    std::string path_;
    Clock& clock_;
    std::string tag_;
};

}  // namespace bbshost

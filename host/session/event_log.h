#pragma once
// bbs.log: one line per event, the local date and time first.

#include <string>
#include <string_view>

#include "host/session/clock.h"
#include "host/text/harmless_text.h"

namespace bbshost {

class EventLog {
  public:
    // `tag`, when not empty, goes before every line's text: a door's
    // "node 3", so the lines of a BBS's nodes sharing one board can be told
    // apart.
    EventLog(std::string path, Clock& clock, std::string tag = "");

    // Appends "YYYY-MM-DD HH:MM:SS text" ("YYYY-MM-DD HH:MM:SS tag: text"
    // with a tag); a level above 0 is written as "(N) " before the text.
    // The text goes through harmlessForLog, so a caller's name or number can
    // never start a second, forged log line nor act on the terminal the log
    // is read in.
    // False when the file cannot be written (the caller decides whether to
    // tell anyone).
    bool write(int level, std::string_view text);

  private:
    std::string path_;
    Clock& clock_;
    std::string tag_;
};

}  // namespace bbshost

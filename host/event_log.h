#pragma once
// bbs.log: one line per event, the local date and time first.

#include <string>
#include <string_view>

#include "host/clock.h"

namespace bbshost {

// Control characters (0x00-0x1F, 0x7F) become '?', so a value such as a
// caller's name or number can never start a second, forged log line.
std::string harmlessText(std::string_view text);

class EventLog {
  public:
    EventLog(std::string path, Clock& clock);

    // Appends "YYYY-MM-DD HH:MM:SS text"; a level above 0 is written as
    // "(N) " before the text.  False when the file cannot
    // be written (the caller decides whether to tell anyone).
    bool write(int level, std::string_view text);

  private:
    std::string path_;
    Clock& clock_;
};

}  // namespace bbshost

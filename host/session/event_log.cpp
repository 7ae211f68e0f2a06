#include "host/session/event_log.h"

#include "host/files/file_io.h"

namespace bbshost {

EventLog::EventLog(std::string path, Clock& clock, std::string tag)
    : path_(std::move(path)), clock_(clock), tag_(std::move(tag)) {}

bool EventLog::write(int level, std::string_view text) {
    std::string line = formatLocalTime(clock_.wallTime());
    line += ' ';
    if (!tag_.empty()) {
        line += harmlessForLog(tag_) + ": ";
    }
    // Levels above 0 are the host's own, more detailed events; marked so a
    // sysop can filter them out.
    if (level > 0) {
        line += '(';
        line += std::to_string(level);
        line += ") ";
    }
    line += harmlessForLog(text);
    line += '\n';
    return appendToFile(path_, line).ok();
}

}  // namespace bbshost

/*
 * Collects output in `held_` and passes it on through flush(), which the other sending paths
 * share. Once the line below refuses a write or flush, `reachable_` stays false for good.
 */
#include "host/lines/buffered_caller_line.h"

namespace bbshost {

BufferedCallerLine::BufferedCallerLine(CallerLine& line) : line_(line) {
    held_.reserve(kMaxHeldBytes);
}

BufferedCallerLine::~BufferedCallerLine() {
    flush();
}

bool BufferedCallerLine::write(std::string_view bytes) {
    if (!reachable_) {
        return false;
    }
    held_.append(bytes);
    // Checked after appending, so a piece can exceed the limit: 8000 held plus 1000 goes out as
    // 9000.
    if (held_.size() >= kMaxHeldBytes) {
        return flush();
    }
    return true;
}

bool BufferedCallerLine::flush() {
    if (!held_.empty()) {
        if (reachable_ && !line_.write(held_)) {
            reachable_ = false;
        }
        // Cleared after a refusal too; those bytes are not tried again.
        held_.clear();
    }
    // The line under it may gather output of its own.
    if (reachable_ && !line_.flush()) {
        reachable_ = false;
    }
    return reachable_;
}

CallerLine::ReadResult BufferedCallerLine::read(int timeoutMillis) {
    flush();
    return line_.read(timeoutMillis);
}

void BufferedCallerLine::discardTypedAhead() {
    line_.discardTypedAhead();
}

void BufferedCallerLine::lendToProgram() {
    flush();
    line_.lendToProgram();
}

void BufferedCallerLine::hangUp() {
    flush();
    line_.hangUp();
}

}  // namespace bbshost

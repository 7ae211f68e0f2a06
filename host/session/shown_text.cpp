/*
 * Rebuilds the caller's recent screen lines from the same text and cursor moves. Readable bytes
 * gather in current_, and endLine moves them to lines_ when a newline, a full row or a move to
 * another row ends the line. The row and column are tracked only to tell when that happens.
 */
#include "host/session/shown_text.h"

namespace bbshost {

namespace {

// Lines kept; lastLines never asks for more.
constexpr std::size_t kKeptLines = 8;

bool saysSomething(const std::string& line) {
    for (char c : line) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return true;
        }
    }
    return false;
}

std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    const size_t last = line.find_last_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

}  // namespace

// current_ is emptied even when the line is not kept, so a rule or a blank row leaves nothing in
// front of the next line.
void ShownText::endLine() {
    if (saysSomething(current_)) {
        lines_.push_back(trimmed(current_));
        if (lines_.size() > kKeptLines) {
            lines_.erase(lines_.begin());
        }
    }
    current_.clear();
}

void ShownText::text(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\f') {
            lines_.clear();
            current_.clear();
            row_ = 1;
            column_ = 1;
        } else if (c == '\n') {
            newLine();
        } else if (byte >= 0x20 && byte != 0x7f) {
            // The 81st character goes on the next screen line.
            if (column_ > kScreenColumns) {
                // Wrapping waits for the 81st character, so a newline right after the 80th ends
                // the row once, not twice.
                newLine();
            }
            ++column_;
            // Code page 437 graphics (the banner's rules) say nothing in a log.
            if (byte < 0x80 && current_.size() < kMaxLineLength) {
                current_ += c;
            }
        }
    }
}

void ShownText::newLine() {
    endLine();
    // An unknown row stays 0, which moveTo never takes for the same row.
    row_ = row_ == 0 ? 0 : row_ + 1;
    column_ = 1;
}

void ShownText::moveTo(int column, int row) {
    column_ = column < 1 ? 1 : column;
    if (row == row_ && row_ != 0) {
        if (!current_.empty() && current_.size() < kMaxLineLength) {
            current_ += ' ';
        }
        return;
    }
    endLine();
    row_ = row;
}

std::vector<std::string> ShownText::lastLines(std::size_t count) const {
    // Works on a copy, so the open line is included without being ended and later text can still
    // join it.
    std::vector<std::string> all = lines_;
    if (saysSomething(current_)) {
        all.push_back(trimmed(current_));
    }
    if (all.size() > count) {
        all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(count));
    }
    return all;
}

}  // namespace bbshost

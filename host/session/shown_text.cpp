#include "host/session/shown_text.h"

#include <algorithm>

namespace bbshost {

namespace {

bool saysSomething(const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The row as a log quotes it: blank runs (a gap between a title and a name
// placed further along the row) as one blank, none at either end.
std::string quoted(const std::string& row) {
    std::string out;
    for (char c : row) {
        if (c != ' ' || (!out.empty() && out.back() != ' ')) {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

}  // namespace

void ShownText::text(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\f') {
            rows_.fill(std::string());
            row_ = 1;
            column_ = 1;
        } else if (c == '\n') {
            newLine();
        } else if (c == '\r') {
            column_ = 1;
        } else if (c == '\b') {
            column_ = std::max(1, column_ - 1);
        } else if (byte >= 0x20 && byte != 0x7f) {
            // Code page 437 graphics (the banner's rules) say nothing in a log.
            put(byte < 0x80 ? c : ' ');
        }
    }
}

void ShownText::put(char c) {
    if (column_ > kScreenColumns) {
        newLine();
    }
    std::string& row = rows_[static_cast<size_t>(row_ - 1)];
    if (row.empty()) {
        row.assign(kScreenColumns, ' ');
    }
    row[static_cast<size_t>(column_ - 1)] = c;
    ++column_;
}

void ShownText::newLine() {
    column_ = 1;
    if (row_ < kScreenRows) {
        ++row_;
        return;
    }
    std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
    rows_.back().clear();
}

void ShownText::moveTo(int column, int row) {
    column_ = std::clamp(column, 1, kScreenColumns);
    row_ = std::clamp(row, 1, kScreenRows);
}

std::vector<std::string> ShownText::lastLines(std::size_t count) const {
    std::vector<std::string> last;
    for (auto row = rows_.rbegin(); row != rows_.rend() && last.size() < count; ++row) {
        if (saysSomething(*row)) {
            last.insert(last.begin(), quoted(*row));
        }
    }
    return last;
}

}  // namespace bbshost

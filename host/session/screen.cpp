#include "host/session/screen.h"

#include <algorithm>

#include "host/session/cp437.h"
#include "host/text/harmless_text.h"

namespace bbshost {

namespace {

constexpr int kStatusRow = 25;
constexpr int kScreenWidth = 80;
// ANSI colour numbers in PC attribute order: black, blue, green, cyan, red,
// magenta, brown, light grey.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string ansiColor(int color) {
    if (color < 0 || color > 255) {
        return "";
    }
    int foreground = color & 0x0F;
    int background = (color >> 4) & 0x07;
    // Every code starts with a reset: going back from bright to dim needs one.
    std::string sequence = "\x1b[0";
    if (foreground >= 8) {
        sequence += ";1";
    }
    sequence += ";3" + std::to_string(kAnsiOfPc[foreground & 0x07]);
    if (color > 15) {
        sequence += ";4" + std::to_string(kAnsiOfPc[background]);
    }
    sequence += "m";
    return sequence;
}

Screen::Screen(CallerLine& line, bool passCp437, bool plainText)
    : line_(line), passCp437_(passCp437), plainText_(plainText) {}

void Screen::send(const std::string& bytes) {
    if (bytes.empty()) {
        return;
    }
    std::string out;
    if (statusHeld_) {
        statusHeld_ = false;
        out = statusSequence();
    }
    out += bytes;
    sentAny_ = true;
    if (reachable_ && !line_.write(out)) {
        reachable_ = false;
    }
}

std::string Screen::colorSequence() const {
    return plainText_ ? std::string() : ansiColor(color_);
}

std::string Screen::statusSequence() const {
    if (status_.empty() || plainText_) {
        return "";
    }
    // Cut to the width first: in code page 437 every byte is one character.
    std::string cut = harmlessForScreen(status_.substr(0, kScreenWidth));
    cut.resize(kScreenWidth, ' ');
    std::string shown;
    for (char c : cut) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 && !passCp437_) {
            appendCp437AsUtf8(u, shown);
        } else {
            shown += c;
        }
    }
    // Save the cursor, draw in reverse video on the bottom row, come back.
    return "\x1b"
           "7\x1b[" +
           std::to_string(kStatusRow) + ";1H\x1b[0;30;47m" + shown +
           "\x1b"
           "8" +
           colorSequence();
}

void Screen::text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        unsigned char u = static_cast<unsigned char>(c);
        // Only a new line or a cleared screen leaves the cursor at the start
        // of an empty line; anything else may leave text where it stands.
        atLineStart_ = c == '\n' || c == '\f';
        if (c == '\n') {
            out += "\r\n";
            ++row_;
            column_ = 1;
        } else if (c == '\f') {
            out += plainText_ ? "\f" : "\x1b[2J\x1b[H";
            out += statusSequence();
            row_ = 1;
            column_ = 1;
        } else if (u >= 0x80 && !passCp437_) {
            appendCp437AsUtf8(u, out);
            ++column_;
        } else {
            out += c;
            if (c == '\r') {
                column_ = 1;
            } else if (u >= 0x20) {
                ++column_;
            }
        }
    }
    send(out);
}

void Screen::setColor(int color) {
    if (color < 0 || color > 255) {
        return;
    }
    color_ = color;
    send(colorSequence());
}

void Screen::gotoXY(int column, int row) {
    column = std::clamp(column, 1, 999);
    row = std::clamp(row, 1, 999);
    if (plainText_) {
        std::string out;
        if (row != row_ || column < column_) {
            // Down to the row; a move up or back can only start a new line.
            const int lines = row > row_ ? row - row_ : 1;
            for (int i = 0; i < lines; ++i) {
                out += "\r\n";
            }
            column_ = 1;
        }
        out.append(static_cast<std::size_t>(column - column_), ' ');
        row_ = row;
        column_ = column;
        send(out);
        return;
    }
    row_ = row;
    column_ = column;
    send("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
    atLineStart_ = false;  // the row may hold text
}

void Screen::drawStatus(const std::string& status) {
    status_ = status;
    statusHeld_ = false;
    send(statusSequence());
}

void Screen::holdStatus(const std::string& status) {
    status_ = status;
    statusHeld_ = !status_.empty();
}

void Screen::setAsideStatus() {
    if (!sentAny_ || status_.empty() || statusHeld_) {
        return;
    }
    send(
        "\x1b"
        "7\x1b[" +
        std::to_string(kStatusRow) +
        ";1H\x1b[0m\x1b[2K\x1b"
        "8" +
        colorSequence());
    statusHeld_ = true;
}

void Screen::reset() {
    color_ = 7;
    statusHeld_ = false;
    if (!sentAny_) {
        // The caller saw nothing, so there is nothing to take back.
        status_.clear();
        return;
    }
    std::string sequence = plainText_ ? "" : "\x1b[0m";
    if (!status_.empty() && !plainText_) {
        // The status line belongs to the session; the terminal goes back without it.
        sequence +=
            "\x1b"
            "7\x1b[" +
            std::to_string(kStatusRow) +
            ";1H\x1b[2K\x1b"
            "8";
        status_.clear();
    }
    status_.clear();
    send(sequence + "\r\n");
    atLineStart_ = true;
}

}  // namespace bbshost

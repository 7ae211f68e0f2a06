/*
 * Puts text on the caller's screen and turns single keys into a choice or an edited line. Output
 * goes through show and moveTo, which feed the kept copy and the screen alike, so echoed keys
 * reach both. inputLine draws a field and leaves the typing to editLine, which can also hand the
 * end of a full line on to the next call through carried.
 */
#include "host/session/caller_terminal.h"

#include <cstring>

#include "host/text/ascii_case.h"

namespace bbshost {

CallerTerminal::CallerTerminal(Screen& screen, KeySource keys)
    : screen_(screen), keys_(std::move(keys)) {}

void CallerTerminal::show(std::string_view text) {
    shown_.text(text);
    screen_.text(text);
}

void CallerTerminal::moveTo(int column, int row) {
    shown_.moveTo(column, row);
    screen_.gotoXY(column, row);
}

char CallerTerminal::askChoice(const char* allowed) {
    if (allowed == nullptr || allowed[0] == '\0') {
        return '\0';  // nothing could ever be accepted: do not wait for ever
    }
    for (;;) {
        Key key = keys_(nullptr);
        if (key.kind != Key::Kind::kChar) {
            continue;
        }
        // With "yn" allowed, a typed Y has no exact match, so the loop below finds y, and that is
        // what is shown and returned.
        const char* match = std::strchr(allowed, key.c);
        if (match == nullptr) {
            for (const char* p = allowed; *p != '\0'; ++p) {
                bool letter = (upperAscii(*p) >= 'A' && upperAscii(*p) <= 'Z');
                if (letter && upperAscii(*p) == upperAscii(key.c)) {
                    match = p;
                    break;
                }
            }
        }
        if (match != nullptr) {
            show(std::string(1, *match) + "\n");
            return *match;
        }
    }
}

void CallerTerminal::inputLine(char* buffer, int maxLength, bool draw) {
    if (buffer == nullptr || maxLength < 0) {
        return;
    }
    // At most one screen line, since a backspace does not go back over a
    // line end.
    const int field = maxLength < kInputFieldMaxWidth ? maxLength : kInputFieldMaxWidth;
    if (field > 0 && draw) {
        show(std::string(static_cast<size_t>(field), ' ') +
             std::string(static_cast<size_t>(field), '\b'));
    }
    std::string text;
    // Without wrap or carried text the line cannot grow past maxLength, so the copy and its
    // closing zero fit in maxLength + 1 bytes.
    editLine(text, maxLength, nullptr);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

void CallerTerminal::editLine(std::string& text, int maxLength,
                              const std::function<void()>& beforeEnd, std::string* carried,
                              bool wrap) {
    text.clear();
    if (carried != nullptr && !carried->empty()) {
        // The swap also empties carried, as text was just cleared.
        text.swap(*carried);
        show(text);
    }
    for (;;) {
        Key key = keys_(beforeEnd);
        if (key.kind == Key::Kind::kEnter) {
            show("\n");
            return;
        }
        if (key.kind == Key::Kind::kBackspace && !text.empty()) {
            text.pop_back();
            show("\b \b");
        } else if (key.kind == Key::Kind::kChar && static_cast<int>(text.size()) < maxLength) {
            text += key.c;
            show(std::string(1, key.c));
        } else if (key.kind == Key::Kind::kChar && wrap && carried != nullptr && !text.empty()) {
            // A caller typing on past the end of the line loses nothing.
            size_t space = text.rfind(' ');
            std::string moved;
            // With maxLength 9, "hello wor" and the key l, text becomes "hello", three characters
            // are wiped from the screen and carried becomes "worl". With no space, or only a
            // leading one, the line stays whole and carried gets just the key.
            if (space != std::string::npos && space > 0) {
                moved = text.substr(space + 1);
                text.resize(space);
                std::string erase;
                for (size_t i = 0; i < moved.size(); ++i) {
                    erase += "\b \b";
                }
                show(erase);
            }
            *carried = moved + key.c;
            show("\n");
            return;
        }
    }
}

}  // namespace bbshost

/*
 * Neutralises bytes that could act on a terminal, by a separate rule for each destination. The log
 * rule steps through the text one UTF-8 character at a time, because a byte from 0x80 to 0x9F is a
 * control on its own but harmless inside a character. The screen and checker rules judge each byte
 * alone and decode nothing.
 */
#include "host/text/harmless_text.h"

#include <cstdio>

namespace bbshost {

namespace {

bool isC0Control(unsigned char u) {
    return u < 0x20 || u == 0x7F;
}

bool isContinuation(unsigned char u) {
    return (u & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at text[at] (2 to 4), or 0
// when the bytes there are no such character (overlong forms, surrogates
// and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // Must precede the reads below, since string_view indexing is unchecked: 0xE2 as the last byte
    // would read past the end.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
    }
    // The lead's range cannot exclude these: E0 80 80 is overlong, ED A0 80 is U+D800, F4 90 80 80
    // is U+110000.
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string harmlessForLog(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char u = static_cast<unsigned char>(text[at]);
        if (u < 0x80) {
            result += isC0Control(u) ? '?' : static_cast<char>(u);
            ++at;
            continue;
        }
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            // No UTF-8 character: a raw C1 control is taken out, the rest stays.
            result += (u <= 0x9F) ? '?' : static_cast<char>(u);
            // Skips one byte only, so a character right after a broken one survives: E2 C3 A9
            // keeps E2, then C3 A9 whole.
            ++at;
            continue;
        }
        // Reading at + 1 is in bounds because length is at least 2 here.
        const bool c1Control = u == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        if (c1Control) {
            result += '?';
        } else {
            result.append(text.substr(at, length));
        }
        at += length;
    }
    return result;
}

std::string harmlessForScreen(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (isC0Control(static_cast<unsigned char>(c))) {
            c = '?';
        }
    }
    return result;
}

std::string harmlessForChecker(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            out += c;
        } else {
            // Four characters and the terminator; byte is unsigned, so 0x9B cannot sign-extend
            // into more than two digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

}  // namespace bbshost

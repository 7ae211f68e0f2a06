/*
 * Compares names by a reduced form: both sides go through comparableName, and equal results mean
 * one name. That function walks the bytes once, asking blankAt at its position whether a blank
 * starts there.
 */
#include "host/board/person_name.h"

#include "host/text/ascii_case.h"

namespace bbshost {

namespace {

// The length of the blank that starts at `at`, 0 when none does.
std::size_t blankAt(std::string_view text, std::size_t at) {
    // Past the end this yields 0, so a blank sequence cut short by the end of the name counts as
    // ordinary bytes.
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned char first = byte(at);
    if (first == ' ' || first == '\t' || first == 0xFF) {
        return 1;
    }
    if (first == 0xC2 && byte(at + 1) == 0xA0) {
        return 2;
    }
    if (first == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) <= 0x8A || byte(at + 2) == 0xAF) &&
        byte(at + 2) >= 0x80) {
        return 3;
    }
    if (first == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) == 0x9F) {
        return 3;
    }
    if (first == 0xE3 && byte(at + 1) == 0x80 && byte(at + 2) == 0x80) {
        return 3;
    }
    return 0;
}

}  // namespace

std::string comparableName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool blankPending = false;
    for (std::size_t at = 0; at < name.size();) {
        if (std::size_t blank = blankAt(name, at); blank > 0) {
            // A blank is only noted here and written before the next other byte, so leading and
            // trailing ones vanish: " Bob  Smith" gives "bob smith".
            blankPending = !out.empty();
            at += blank;
            continue;
        }
        if (blankPending) {
            out += ' ';
            blankPending = false;
        }
        char c = name[at++];
        out += lowerAscii(c);
    }
    return out;
}

bool samePersonName(std::string_view a, std::string_view b) {
    return comparableName(a) == comparableName(b);
}

}  // namespace bbshost

/*
 * Splits a note's data text into area, addressee and subject, and lays a note out as labelled
 * plain text, keeping no state between calls.
 */
#include "host/message_base.h"

#include "host/event_log.h"

namespace bbshost {

namespace {

// Strips only spaces and tabs, so a CR or LF stays; the result points into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

// "GAMES /T=Bob, /S=Hi" gives GAMES, Bob and Hi; without /T= the whole text becomes the area, even
// a /S= in it.
NoteAddress parseNoteData(std::string_view data) {
    NoteAddress address;
    size_t to = data.find("/T=");
    if (to == std::string_view::npos) {
        address.area = std::string(trim(data));
    } else {
        address.area = std::string(trim(data.substr(0, to)));
        std::string_view rest = data.substr(to + 3);
        size_t subject = rest.find("/S=");
        std::string_view toText = rest.substr(0, subject);
        // Trimmed first so that the comma in "Bob, " is found at the end.
        toText = trim(toText);
        if (!toText.empty() && toText.back() == ',') {
            toText.remove_suffix(1);
        }
        address.to = std::string(trim(toText));
        if (subject != std::string_view::npos) {
            address.subject = std::string(trim(rest.substr(subject + 3)));
        }
    }
    // Covers a missing /T= as well as an empty one.
    if (address.to.empty()) {
        address.to = "Sysop";
    }
    return address;
}

std::string formatNote(const NoteAddress& address, std::string_view from, std::string_view date,
                       const std::vector<std::string>& lines) {
    std::string note;
    note += "Area:    " + harmlessText(address.area) + "\n";
    note += "From:    " + harmlessText(from) + "\n";
    note += "To:      " + harmlessText(address.to) + "\n";
    note += "Subject: " + harmlessText(address.subject) + "\n";
    note += "Date:    " + harmlessText(date) + "\n";
    for (const std::string& line : lines) {
        // The indent sets body lines apart from the labels in the first column.
        note += "  " + harmlessText(line) + "\n";
    }
    note += "\n";
    return note;
}

}  // namespace bbshost

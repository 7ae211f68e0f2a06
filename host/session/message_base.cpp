/*
 * Turns a menu entry's data string into area, addressee and subject, and lays those out with the
 * caller's lines as one text block. Both steps are pure string work; writing the result to disk is
 * left to the code that calls them.
 */
#include "host/session/message_base.h"

#include <algorithm>

#include "host/session/event_log.h"

namespace bbshost {

namespace {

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

NoteAddress parseNoteData(std::string_view data) {
    NoteAddress address;
    // Each marker is looked for on its own, so a subject without an
    // addressee is still the subject and not part of the area.
    size_t to = data.find("/T=");
    // Searching from behind "/T=" keeps subject at or past to + 3, so the unsigned length subject
    // - to - 3 below cannot wrap around.
    size_t subject = data.find("/S=", to == std::string_view::npos ? 0 : to + 3);
    // npos is the largest size_t, so min picks whichever marker exists; with neither, substr takes
    // the whole string: "5" gives the area "5".
    address.area = std::string(trim(data.substr(0, std::min(to, subject))));
    if (to != std::string_view::npos) {
        // For "5 /T=Ann, /S=x", to is 2 and subject 10, so five characters, "Ann, ", are cut out
        // and trimmed to "Ann,".
        std::string_view toText = trim(
            data.substr(to + 3, subject == std::string_view::npos ? subject : subject - to - 3));
        if (!toText.empty() && toText.back() == ',') {
            toText.remove_suffix(1);
        }
        address.to = std::string(trim(toText));
    }
    if (subject != std::string_view::npos) {
        address.subject = std::string(trim(data.substr(subject + 3)));
    }
    if (address.to.empty()) {
        address.to = "Sysop";
    }
    return address;
}

std::string formatNote(const NoteAddress& address, std::string_view from, std::string_view date,
                       const std::vector<std::string>& lines) {
    std::string note;
    note += "Area:    " + harmlessForLog(address.area) + "\n";
    note += "From:    " + harmlessForLog(from) + "\n";
    note += "To:      " + harmlessForLog(address.to) + "\n";
    note += "Subject: " + harmlessForLog(address.subject) + "\n";
    note += "Date:    " + harmlessForLog(date) + "\n";
    for (const std::string& line : lines) {
        note += "  " + harmlessForLog(line) + "\n";
    }
    note += "\n";
    return note;
}

}  // namespace bbshost

#pragma once
// messages.txt: the notes that callers leave for the sysop (menu function
// 27).  Each note is a block of header lines, its text lines indented by two
// blanks, and an empty line:
//
//   Area:    0
//   From:    Jane Caller
//   To:      Sysop
//   Subject: Ringcheck not wanted
//   Date:    2026-12-22 12:45:03
//     the caller's first line
//     the caller's second line
//   (empty line)
//
// Header lines never begin with a blank and text lines always do, so no text
// a caller types can pass for the header of another note.

#include <string>
#include <string_view>
#include <vector>

namespace bbshost {

struct NoteAddress {
    std::string area;
    std::string to;
    std::string subject;
};

// Splits the menu data "AREA /T=to, /S=subject".  A part that is missing is
// empty, except the addressee, which is then "Sysop".
NoteAddress parseNoteData(std::string_view data);

// The note as it is appended to messages.txt.  Control characters in any
// value become '?'.
std::string formatNote(const NoteAddress& address, std::string_view from, std::string_view date,
                       const std::vector<std::string>& lines);

}  // namespace bbshost

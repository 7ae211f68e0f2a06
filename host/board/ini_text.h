#pragma once
// The line grammar shared by settings.ini and users.ini:
//
//   [name]        starts a section (blanks inside the brackets are trimmed)
//   KEY=value     the key is trimmed of blanks; the value is everything after
//                 the first "=" up to the end of the line, blanks kept
//   ; comment     a line whose first non-blank character is ";"
//   (blank)       a line of nothing but blanks and tabs
//
// Lines end with LF; a CR right before the LF is not part of the line, so a
// file edited on DOS reads the same.  A UTF-8 byte-order mark at the very
// start (Windows Notepad writes one) is no part of the first line: the
// parsers start after it, and a file written back keeps it.  Any other control character (a tab
// excepted) is refused: it would end up on the caller's screen, in the modem
// command or in the log.  The decisions, with their tests:
// docs/behaviour-host.md.
//
// Pure functions over a byte buffer, so they can be fuzzed and reused by a
// board checker.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/board/board_error.h"

namespace bbshost {

// The UTF-8 byte-order mark, as editors put it before a file's first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the first line of `text` starts: past a byte-order mark, else 0.
std::size_t firstLineStart(std::string_view text);

struct IniLine {
    enum class Kind { kBlank, kComment, kSection, kKeyValue };
    Kind kind = Kind::kBlank;
    int number = 0;          // 1-based line number
    std::string_view raw;    // the whole line without its line end
    std::string_view name;   // kSection: the name; kKeyValue: the key
    std::string_view value;  // kKeyValue only
};

// Reads the line of `text` that starts at `pos`, number `number`, into
// `line` and moves `pos` past its line end (to text.size() at the end).
// The views point into `text`.  `lineEnd` (when given) gets the line's own
// line end: "\n", "\r\n", or empty for a last line without one.  On a bad
// line fails with its error (file = `fileName`); `pos` is then unchanged.
BoardStatus readIniLine(std::string_view text, std::size_t& pos, int number,
                        const std::string& fileName, IniLine& line,
                        std::string_view* lineEnd = nullptr);

// Splits `text` into classified lines.  The views point into `text`.  On a
// bad line fails with its error (file = `fileName`) and leaves `lines`
// holding the lines before it.
BoardStatus splitIniLines(std::string_view text, const std::string& fileName,
                          std::vector<IniLine>& lines);

}  // namespace bbshost

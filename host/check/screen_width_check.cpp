/*
 * Works out how wide each line of the dialogue's blocks gets on the caller's screen once the
 * longest values of the board's callers stand in for the macros. Callers are first folded into a
 * LongestValues, one by one or from a list, and only then is the text file measured. For every
 * message number the file is searched again from its start for the key line, and the block after
 * it is read piece by piece with the module's own reading functions. All blocks share the one open
 * file, so its read position is moved by every step and is left wherever the last block ended.
 */
#include "host/check/screen_width_check.h"

#include <cstring>

#include "host/check/text_file_check.h"
#include "module/message_display.h"
#include "module/module_state.h"

namespace boardcheck {

namespace {

using ringcheck::MacroValue;

using Longest = LongestValue;

// strnlen stops at `size`, so a field filled to its last byte without a NUL is not read past its
// end.
std::string fieldText(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// Only a strictly longer value replaces the one held: of two callers with names of equal length
// the first one read is named, and an empty value replaces nothing. The length counts the raw
// characters, while the quoted text goes through harmlessForChecker and may look different.
void keepLonger(Longest& longest, const Caller& caller, const char* what, const char* value,
                std::size_t size) {
    const std::string text = fieldText(value, size);
    if (text.size() > longest.length) {
        longest.length = text.size();
        longest.text = "the " + std::string(what) + " of user " + std::to_string(caller.recordNo) +
                       " (\"" + harmlessForChecker(text) + "\", " + std::to_string(text.size()) +
                       " characters)";
    }
}

// Null means the macro shows no caller's value, so the caller of this function adds no width for
// it.
const Longest* longestFor(const LongestValues& values, MacroValue value) {
    switch (value) {
        case MacroValue::kName:
            return &values.name;
        case MacroValue::kVoiceNumber:
            return &values.voice;
        case MacroValue::kDataNumber:
            return &values.data;
        case MacroValue::kNothing:
            break;
    }
    return nullptr;
}

// Characters of `text` up to `end` (or its end), a line feed not counted.
std::size_t shownLength(const char* text, const char* end = nullptr) {
    std::size_t length = end != nullptr ? static_cast<std::size_t>(end - text) : std::strlen(text);
    // The test for a length above 0 keeps an empty text from being read at index -1. "OK.\n"
    // counts as 3.
    if (length > 0 && text[length - 1] == '\n') {
        --length;
    }
    return length;
}

// The column the block's first line starts in: the number menu shows
// "1 " and "2 " before its two choices.
int startColumn(int message) {
    return (message == 2 || message == 3) ? 3 : 1;
}

// Reads up to and including the key line of `key`; false when the lookup
// would not find it.  `line` follows the file's lines.
bool seekKey(ringcheck::TextFile& file, const char* key, int& line) {
    // Rewinding for each key lets the blocks stand in any order in the file.
    file.rewind();
    line = 1;
    char piece[ringcheck::kLinePieceChars + 1];
    for (;;) {
        const int count = ringcheck::readMessagePiece(file, piece);
        if (count == 0 && file.atEnd()) {
            return false;
        }
        const bool found = ringcheck::isKeyLineOf(file, piece, key);
        if (count > 0 && piece[count - 1] == '\n') {
            ++line;
        }
        if (found) {
            return true;
        }
        if (file.atEnd()) {
            return false;
        }
    }
}

// Adds up one screen line over as many pieces, and as many file lines, as it takes, and judges it
// where the line feed is shown. `line` follows the file, `screenLineStart` the line a finding
// points to.
void measureBlock(ringcheck::TextFile& file, int message, const std::string& fileName,
                  const LongestValues& values, Findings& findings) {
    char key[16];  // room for any int: the compiler cannot see that `message` is 1 to 21
    std::snprintf(key, sizeof key, "MSG%02d", message);
    int line = 0;
    if (!seekKey(file, key, line)) {
        return;  // text_file_check reports a missing key
    }
    // Columns already taken before the first character: 2 for messages 2 and 3, otherwise 0.
    std::size_t width = static_cast<std::size_t>(startColumn(message) - 1);
    int screenLineStart = line;
    const Longest* widest = nullptr;  // the caller's value on this screen line
    char piece[ringcheck::kLinePieceChars + 1];
    for (;;) {
        const int count = ringcheck::readMessagePiece(file, piece);
        if (count == 0 || ringcheck::endsMessageBlock(piece)) {
            break;
        }
        // A count of 0 has left the loop above, so the index is at least 0.
        const bool lineEnds = piece[count - 1] == '\n';
        bool screenLineEnds = lineEnds;
        const ringcheck::Macro macro = ringcheck::findMacro(piece);
        if (macro.open == nullptr) {
            width += shownLength(piece);
        } else {
            // With a macro the width is the text before it, the longest value and the text after
            // its close. Three characters, a name of 10 and ", ok\n" make 3 + 10 + 4 = 17.
            width += static_cast<std::size_t>(macro.open - piece);
            if (const Longest* longest = longestFor(values, macro.value)) {
                width += longest->length;
                // A line of several pieces can show several values; the finding names the longest
                // of them, though the width includes them all.
                if (widest == nullptr || longest->length > widest->length) {
                    widest = longest;
                }
            }
            if (macro.close != nullptr) {
                width += shownLength(macro.close + 1);
            } else {
                // The next file line then continues on the same screen line, so width, widest
                // value and starting line are carried over.
                screenLineEnds = false;  // the rest, line end too, is not shown
            }
        }
        if (lineEnds) {
            ++line;
        }
        if (screenLineEnds) {
            // Exactly 80 characters pass and 81 are reported. A line without a caller's value is
            // not reported here, however wide its fixed text is.
            if (widest != nullptr && width > static_cast<std::size_t>(kScreenColumns)) {
                findings.push_back({fileName, screenLineStart,
                                    std::string(key) + ": with " + widest->text + " this line is " +
                                        std::to_string(width) +
                                        " characters wide and runs past column 80: the "
                                        "caller's terminal wraps it mid-word"});
            }
            // Back to 0 and not to the starting column, since only the block's first line follows
            // the menu's "1 " or "2 ".
            width = 0;
            widest = nullptr;
            screenLineStart = line;
        }
        if (file.atEnd()) {
            break;
        }
    }
}

}  // namespace

// The descriptions are built as strings of their own here, so `caller` need not outlive the call.
void LongestValues::add(const Caller& caller) {
    const ringcheck::UserRecord& record = caller.record;
    keepLonger(name, caller, "name", record.name, sizeof record.name);
    keepLonger(voice, caller, "voice number", record.voiceNumber, sizeof record.voiceNumber);
    keepLonger(data, caller, "data number", record.dataNumber, sizeof record.dataNumber);
}

void checkScreenWidths(ringcheck::TextFile& file, const std::string& fileName,
                       const LongestValues& values, Findings& findings) {
    // Findings come in the order of the message numbers, not in that of the file's lines.
    for (int message = kFirstMessage; message <= kLastMessage; ++message) {
        measureBlock(file, message, fileName, values, findings);
    }
}

void checkScreenWidths(ringcheck::TextFile& file, const std::string& fileName,
                       const std::vector<Caller>& callers, Findings& findings) {
    LongestValues values;
    for (const Caller& caller : callers) {
        values.add(caller);
    }
    checkScreenWidths(file, fileName, values, findings);
}

}  // namespace boardcheck

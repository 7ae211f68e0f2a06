/*
 * Turns the bytes of a DOOR.SYS into a list of lines and the caller's values, and turns the lines
 * back into bytes with a new level or flags. Parsing splits first, then checks the line count, the
 * text fields and the numbers, stopping at the first fault. The split lines are the master copy:
 * the write-back edits a copy of them and joins each text with its own end, so unread lines pass
 * through untouched. The functions share no changing state.
 */
#include "host/dropfiles/door_sys.h"

#include <cstring>
#include <initializer_list>

#include "host/board/whole_number.h"
#include "host/dropfiles/drop_file_read.h"
#include "host/files/file_io.h"
#include "host/text/ascii_case.h"

namespace bbshost::door {

namespace {

// Line 20's "NG" (no graphics) means a terminal without ANSI; blanks
// around it do not count, nor letter case.  "7E" does not: Synchronet
// writes it for any terminal without code page 437, ANSI or not
// (src/sbbs3/xtrn.cpp).
bool isPlainGraphics(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    // The search from the end can't fail here, since a non-blank was found above. For " NG " first
    // is 1 and the last is 2, so the length is 2.
    const std::string_view value = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    return sameNameIgnoringCase(value, "NG");
}

// The pieces of a message, one after the other.  Messages are joined so,
// not with "literal" + a temporary string: GCC 12 at -O3 warns falsely
// (-Wrestrict) about that prepend into the temporary.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view piece : pieces) {
        out += piece;
    }
    return out;
}

// One numeric line to check; `high` is the largest value accepted, itself included, and is quoted
// in the error.
struct NumberField {
    int line;
    const char* name;
    long high;
};

struct TextField {
    int line;
    const char* name;
};

}  // namespace

std::string numberOfField(std::string_view text) {
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            return std::string(text);
        }
    }
    return "";
}

std::uint32_t flagsOfLine(std::string_view line) {
    std::uint32_t flags = 0;
    for (char c : line) {
        c = upperAscii(c);
        if (c >= 'A' && c <= 'Z') {
            // 'A' shifts by 0 and stays bit 31, 'C' shifts by 2 to 0x20000000, 'Z' by 25 to bit 6.
            // A repeated letter sets the same bit again.
            flags |= kFlagA >> (c - 'A');
        }
    }
    return flags;
}

std::string doorSysBytes(const DoorSys& file) {
    std::string bytes;
    for (const DoorSys::Line& line : file.lines) {
        bytes += line.text;
        bytes += line.end;
    }
    return bytes;
}

DropFileStatus parseDoorSys(std::string_view bytes, const std::string& fileName, DoorSys& file,
                            DoorCaller& caller) {
    // Filled apart from `file`, so that a return on any fault leaves the caller's objects alone.
    DoorSys read;
    if (auto status = splitDropFileLines(bytes, fileName, read); !status) {
        return status;
    }
    if (read.lines.size() < static_cast<std::size_t>(kUserNumberLine)) {
        return DropFileError{fileName, static_cast<int>(read.lines.size()) + 1,
                             DropFileProblem::kMissingLine, "",
                             joined({"(it has ", std::to_string(read.lines.size()),
                                     " lines; the door reads up to line ",
                                     std::to_string(kUserNumberLine), ", the user number)"})};
    }
    auto lineText = [&](int number) -> const std::string& { return read.lines[number - 1].text; };

    DoorCaller taken;
    static const TextField kTexts[] = {{kNameLine, "the caller's name"},
                                       {kVoiceLine, "the voice number"},
                                       {kDataLine, "the data number"}};
    // Same order as kTexts, as the loop pairs them by index.
    std::string* textTargets[] = {&taken.name, &taken.voiceNumber, &taken.dataNumber};
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        const std::string& text = lineText(kTexts[i].line);
        if (auto status = checkTextField(text, fileName, kTexts[i].line, kTexts[i].name); !status) {
            return status;
        }
        *textTargets[i] = text;
    }

    static const NumberField kNumbers[] = {{kNodeLine, "the node number", 65535},
                                           {kLevelLine, "the security level", 65535},
                                           {kMinutesLine, "the minutes left", 999999},
                                           {kUserNumberLine, "the user number", 999999999}};
    // Indexed like kNumbers: a row added or moved there must be matched in the assignments from
    // `values` below.
    long values[std::size(kNumbers)] = {};
    for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
        const std::string& text = lineText(kNumbers[i].line);
        if (!parseWholeNumber(text, kMostDigits, kNumbers[i].high, values[i])) {
            return lineFault(fileName, kNumbers[i].line, DropFileProblem::kNotANumber,
                             kNumbers[i].name,
                             joined({"from 0 to ", std::to_string(kNumbers[i].high)}));
        }
    }
    taken.voiceNumber = numberOfField(taken.voiceNumber);
    taken.dataNumber = numberOfField(taken.dataNumber);
    taken.node = values[0];
    // The cast loses nothing, because the table caps the level at 65535.
    taken.level = static_cast<std::uint16_t>(values[1]);
    taken.minutesLeft = values[2];
    taken.userNumber = values[3];
    taken.flags = flagsOfLine(lineText(kFlagsLine));
    taken.plainText = isPlainGraphics(lineText(kGraphicsLine));

    // Nothing can be refused past this point; `lineText` refers into `read`, so it must not be
    // used after the move.
    file = std::move(read);
    caller = std::move(taken);
    return {};
}

std::string flagColumns(std::uint32_t flags) {
    std::string columns(26, ' ');
    for (int k = 0; k < 26; ++k) {
        if ((flags & (kFlagA >> k)) != 0) {
            columns[static_cast<std::size_t>(k)] = static_cast<char>('A' + k);
        }
    }
    return columns;
}

std::string doorSysWithGrant(const DoorSys& file, const DoorCaller& read, std::uint16_t level,
                             std::uint32_t flags) {
    DoorSys written = file;
    if (level != read.level) {
        written.lines[kLevelLine - 1].text = std::to_string(level);
    }
    if ((flags & kLetterFlags) != (read.flags & kLetterFlags)) {
        written.lines[kFlagsLine - 1].text = flagColumns(flags);
    }
    return doorSysBytes(written);
}

}  // namespace bbshost::door

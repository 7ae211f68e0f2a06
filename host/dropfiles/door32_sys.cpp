/*
 * Reads a DOOR32.SYS held in memory into the same line list and caller record that DOOR.SYS fills,
 * plus the facts found in this format alone. parseDoor32Sys splits the bytes into lines, makes
 * sure the node line is there, then checks one field after another and returns the first fault.
 * Everything is gathered in the locals `read`, `found` and `taken`, which are moved to the outputs
 * at the very end, so a failed read changes none of them. The helpers above it trim blanks, take
 * the values that may be words or -1, and build the messages.
 */
#include "host/dropfiles/door32_sys.h"

#include "host/board/whole_number.h"
#include "host/dropfiles/drop_file_read.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

// The node number is the last line needed, so its number is also the least count of lines.
constexpr int kLines = k32NodeLine;
// The highest descriptor a door can inherit.
constexpr long kMostHandle = 65535;
// Far above the minutes allowed, so that a time in seconds can be read first and judged after the
// conversion.
constexpr long kMostTimeLeft = 999999999;

// Returns a view into the same bytes, so it lives no longer than they do; a text of blanks alone
// becomes empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The line is named, never quoted: in a shifted file another field's
// bytes stand there.
DropFileError notANumber(const std::string& fileName, int line, const char* subject,
                         std::string_view /*text*/, const std::string& range) {
    return lineFault(fileName, line, DropFileProblem::kNotANumber, subject, range);
}

std::string range(long low, long high) {
    std::string text = "from ";
    text += std::to_string(low);
    text += " to ";
    text += std::to_string(high);
    return text;
}

// Line 2: a descriptor, or -1 for standard I/O.
bool parseHandle(std::string_view text, long& handle) {
    text = trimmed(text);
    // The one negative value taken, compared as text after trimming, so " -1 " passes as well.
    if (text == "-1") {
        handle = -1;
        return true;
    }
    return parseWholeNumber(text, kMostDigits, kMostHandle, handle);
}

// Line 10: 0-4, or the text the Maximus revival writes.
bool parseEmulation(std::string_view text, long& emulation) {
    const std::string word(trimmed(text));
    if (sameNameIgnoringCase(word, "ASCII")) {
        emulation = 0;
        return true;
    }
    if (sameNameIgnoringCase(word, "ANSI")) {
        emulation = 1;
        return true;
    }
    return parseWholeNumber(word, kMostDigits, 4, emulation);
}

bool writtenByWwiv(std::string_view software) {
    software = trimmed(software);
    // Just the first four letters count, in either case, so a version after the name does not
    // matter.
    return software.size() >= 4 && sameNameIgnoringCase(std::string(software.substr(0, 4)), "WWIV");
}

}  // namespace

DropFileStatus parseDoor32Sys(std::string_view bytes, const std::string& fileName, DoorSys& file,
                              DoorCaller& caller, Door32Facts& facts) {
    DoorSys read;
    if (auto status = splitDropFileLines(bytes, fileName, read); !status) {
        return status;
    }
    if (read.lines.size() < static_cast<std::size_t>(kLines)) {
        std::string detail = "(it has ";
        detail += std::to_string(read.lines.size());
        detail += " lines; DOOR32.SYS has 11, the node number last)";
        return DropFileError{fileName, static_cast<int>(read.lines.size()) + 1,
                             DropFileProblem::kMissingLine, "", detail};
    }
    // Takes line numbers from 1, as the constants count them. It does no range check and relies on
    // the count tested above; the reference points into `read`.
    auto lineText = [&](int number) -> const std::string& { return read.lines[number - 1].text; };

    Door32Facts found;
    if (!parseWholeNumber(lineText(k32CommTypeLine), kMostDigits, 2, found.commType)) {
        return notANumber(fileName, k32CommTypeLine, "the comm type", lineText(k32CommTypeLine),
                          "from 0 to 2 (0 local, 1 serial, 2 telnet)");
    }
    if (!parseHandle(lineText(k32HandleLine), found.handle)) {
        return notANumber(fileName, k32HandleLine, "the comm handle", lineText(k32HandleLine),
                          "from -1 to " + std::to_string(kMostHandle));
    }
    // Descriptors up to 2 are the standard streams, and -1 says standard I/O, so those pass for a
    // local session.
    if (found.commType == 0 && found.handle > 2) {
        // A local session has no line of its own to hand over.
        return lineFault(fileName, k32HandleLine, DropFileProblem::kMakesNoSense, "the comm handle",
                         "for a local session (comm type 0)");
    }
    struct Text {
        int line;
        const char* subject;
    };
    // All three texts are checked before a name is chosen, so a bad alias fails the read even when
    // the real name is good.
    for (const Text& text : {Text{k32SoftwareLine, "the BBS software"},
                             Text{k32RealNameLine, "the caller's real name"},
                             Text{k32AliasLine, "the caller's alias"}}) {
        if (auto status = checkTextField(lineText(text.line), fileName, text.line, text.subject);
            !status) {
            return status;
        }
    }
    found.software = lineText(k32SoftwareLine);

    DoorCaller taken;
    taken.name = std::string(trimmed(lineText(k32RealNameLine)));
    // A real name of blanks alone counts as empty too, and the alias takes its place.
    if (taken.name.empty()) {
        taken.name = std::string(trimmed(lineText(k32AliasLine)));
    }
    if (taken.name.empty()) {
        return DropFileError{fileName, k32RealNameLine, DropFileProblem::kNoName,
                             "neither this line nor line 7", "(the real name and the alias)"};
    }
    long level = 0;
    if (!parseWholeNumber(lineText(k32UserNumberLine), kMostDigits, 999999999, taken.userNumber)) {
        return notANumber(fileName, k32UserNumberLine, "the user number",
                          lineText(k32UserNumberLine), range(0, 999999999));
    }
    if (!parseWholeNumber(lineText(k32LevelLine), kMostDigits, 65535, level)) {
        return notANumber(fileName, k32LevelLine, "the security level", lineText(k32LevelLine),
                          range(0, 65535));
    }
    // The range check above keeps the level within 16 bits, so the cast loses nothing.
    taken.level = static_cast<std::uint16_t>(level);
    long timeLeft = 0;
    const std::string& timeText = lineText(k32TimeLeftLine);
    // The limit here is the wide one, while the message gives the range in minutes that a caller
    // can really have.
    if (!parseWholeNumber(timeText, kMostDigits, kMostTimeLeft, timeLeft)) {
        return notANumber(fileName, k32TimeLeftLine, "the minutes left", timeText,
                          range(0, k32MostMinutes));
    }
    // This has to come before the check against k32MostMinutes. With WWIV, 7200 becomes 120
    // minutes, and 36000 becomes 600, though as minutes it would be refused. From other software
    // 7200 stays 7200 minutes.
    if (writtenByWwiv(found.software) && timeLeft > k32MinutesInADay) {
        // WWIV writes seconds here; as minutes it would be more than a day.
        found.timeLeftNote = fileName + ":9: the time left " + quotedField(timeText) +
                             " is taken as seconds (" + std::to_string(timeLeft / 60) +
                             " minutes): WWIV writes seconds there, and as minutes it would be "
                             "more than a day";
        timeLeft /= 60;
    }
    // Applies to the converted value as well: 3000000 from WWIV is 50000 minutes and is still
    // refused.
    if (timeLeft > k32MostMinutes) {
        return notANumber(fileName, k32TimeLeftLine, "the minutes left", timeText,
                          range(0, k32MostMinutes));
    }
    taken.minutesLeft = timeLeft;
    if (!parseEmulation(lineText(k32EmulationLine), found.emulation)) {
        return notANumber(fileName, k32EmulationLine, "the emulation", lineText(k32EmulationLine),
                          "from 0 to 4, or ANSI or ASCII");
    }
    // Emulation 0, written as the digit or as ASCII, is the one value that means plain text.
    taken.plainText = found.emulation == 0;
    if (!parseWholeNumber(lineText(k32NodeLine), kMostDigits, 65535, taken.node)) {
        return notANumber(fileName, k32NodeLine, "the node number", lineText(k32NodeLine),
                          range(0, 65535));
    }

    // Nothing can fail from here on. lineText must not be used after this move, as `read` has
    // given its lines away.
    file = std::move(read);
    caller = std::move(taken);
    facts = std::move(found);
    return {};
}

}  // namespace bbshost::door

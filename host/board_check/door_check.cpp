/*
 * Predicts, before a caller is let in, what would go wrong when the module runs as a door: a drop
 * file the door would refuse, caller numbers the module would not dial, grants DOOR.SYS cannot
 * carry back, and a dial-out line or grant command that would not work. checkDoor reads
 * settings.ini once and hands the result to the checks that need it, while the module's effective
 * settings come in from the caller. The checks share no other state than the findings list, to
 * which they append. Each one calls the door's or the module's own functions where it can, so that
 * its verdict follows theirs.
 */
#include "host/board_check/door_check.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/door/dial_out.h"
#include "host/door/door_sys.h"
#include "host/door/drop_file_read.h"
#include "host/door/grant_program.h"
#include "host/ini_text.h"
#include "host/settings_file.h"
#include "module/bounded_text.h"
#include "module/decimal_value.h"
#include "module/flag_list.h"
#include "module/module_state.h"
#include "module/number_choice.h"

namespace boardcheck {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsFile = "settings.ini";
// The level from which the BBS no longer takes line 15 back: its sysop level.
constexpr unsigned kSysopLevel = 90;
// The speeds the dialer knows; it sets 2400 for any other.
constexpr long kDialerSpeeds[] = {300, 1200, 2400, 4800, 9600, 19200};

// One file in two forms: settings answers what a key's value is, lines answers where the key
// stands, which a finding needs.
struct SettingsText {
    std::string text;
    bbshost::SettingsFile settings;
    std::vector<bbshost::IniLine> lines;
};

// settings.ini as the door reads it; empty when absent or unreadable (the
// board check reports those).
SettingsText readSettings(const fs::path& board) {
    SettingsText read;
    std::ifstream in(board / kSettingsFile, std::ios::binary);
    if (!in) {
        return read;
    }
    read.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Both calls give an error when they fail, and the split runs only after a clean parse. A
    // failure returns a fresh object, not the partly filled one, so values and lines are either
    // both there or both empty; lineOf then gives 0.
    if (bbshost::parseSettings(read.text, kSettingsFile, read.settings) ||
        bbshost::splitIniLines(read.text, kSettingsFile, read.lines)) {
        return SettingsText{};
    }
    return read;
}

// The line of `key` in set `set`, 0 when it is not there.
int lineOf(const std::vector<bbshost::IniLine>& lines, const char* set, const char* key) {
    // Each section header sets this anew, so a key of the same name under another header is passed
    // over, and a set that is opened twice is searched in both places. The first match wins.
    bool inSet = false;
    for (const bbshost::IniLine& line : lines) {
        if (line.kind == bbshost::IniLine::Kind::kSection) {
            inSet = bbshost::sameNameIgnoringCase(line.name, set);
        } else if (inSet && line.kind == bbshost::IniLine::Kind::kKeyValue &&
                   bbshost::sameNameIgnoringCase(line.name, key)) {
            return line.number;
        }
    }
    return 0;
}

// Adds one finding per offending character, so a flag listed twice is reported twice. The text in
// consequence completes the sentence, as the harm differs from key to key.
void checkFlagsWithoutColumn(const char* key, const char* list, const char* consequence,
                             const SettingsText& read, Findings& findings) {
    for (const char* c = list; *c != '\0'; ++c) {
        if ((ringcheck::flagBit(*c) & ~bbshost::door::kLetterFlags) != 0) {
            findings.push_back(
                {kSettingsFile, lineOf(read.lines, ringcheck::kSettingsName, key),
                 std::string(key) + " holds flag " + printable(std::string(1, *c)) +
                     ": DOOR.SYS line 23 has columns for the flags A to Z only, so " +
                     consequence});
        }
    }
}

void checkGrantBack(const ringcheck::ModuleSettings& settings, const SettingsText& read,
                    Findings& findings) {
    const std::uint16_t level = ringcheck::decimalValue16(settings.setLevel);
    // The bound itself counts: 89 passes, 90 is reported.
    if (level != 0 && level >= kSysopLevel) {
        findings.push_back({kSettingsFile, lineOf(read.lines, ringcheck::kSettingsName, "SETLEVEL"),
                            "SETLEVEL " + printable(settings.setLevel) + " is " +
                                std::to_string(kSysopLevel) +
                                " or more: the BBS takes a level back from DOOR.SYS only below " +
                                std::to_string(kSysopLevel) +
                                " (its sysop level), so it would keep the "
                                "caller's old level"});
    }
    checkFlagsWithoutColumn("SETFLAGS", settings.setFlags, "the BBS never sees it granted", read,
                            findings);
    checkFlagsWithoutColumn("ATMPTFLAGS", settings.atmptFlags,
                            "the attempt mark is lost when the door ends and the attempt gate "
                            "never stops an unfinished call-back",
                            read, findings);
}

void checkDialOut(const DoorOptions& door, const SettingsText& read, Findings& findings) {
    bbshost::door::DialOutLine line;
    // The environment is handed in as a lookup function, so the line is chosen from the same
    // sources as the arguments show: port and speed options, settings and environment. An error
    // ends the check, since there is then no line to judge.
    if (auto error = bbshost::door::chooseDialOutLine(
            door.port, door.speed, read.settings,
            [](const char* name) { return std::getenv(name); }, line)) {
        findings.push_back({kSettingsFile, 0, *error + ": the door would not start"});
        return;
    }
    // This has to come before the speed table: without a configured line there is no speed to
    // compare, and a second, misleading finding would follow.
    if (!line.configured()) {
        findings.push_back({kSettingsFile, 0,
                            "no dial-out line (neither --speed nor [bbs-host] DIALOUTSPEED): the "
                            "module would tell every caller \"Local operation not possible\""});
        return;
    }
    bool known = false;
    for (long speed : kDialerSpeeds) {
        known = known || speed == line.speed;
    }
    if (!known) {
        findings.push_back(
            {kSettingsFile,
             door.speed ? 0 : lineOf(read.lines, bbshost::door::kHostSettings, "DIALOUTSPEED"),
             "the dial-out speed " + std::to_string(line.speed) +
                 " is none the dialer knows (300, 1200, 2400, 4800, 9600, 19200): it would set "
                 "2400"});
    }
}

void checkGrantCommand(const SettingsText& read, Findings& findings) {
    const std::string* grant =
        bbshost::findSetting(read.settings, bbshost::door::kHostSettings, bbshost::door::kGrantKey);
    // Having no grant command is allowed and gives no finding.
    if (grant == nullptr) {
        return;
    }
    std::vector<std::string> argv;
    // Default grant values are enough here, because only the error counts; the arguments built are
    // dropped and nothing is run.
    if (auto error = bbshost::door::grantArguments(*grant, bbshost::door::GrantValues{}, argv)) {
        findings.push_back(
            {kSettingsFile,
             lineOf(read.lines, bbshost::door::kHostSettings, bbshost::door::kGrantKey),
             *error + ": the door would not start"});
    }
}

// Gives at most one finding per number. An empty number is handled first, so it gets its own
// wording and never reaches the module's screening.
void checkCallerNumber(const std::string& file, int line, const char* which,
                       const std::string& stored, const ringcheck::ModuleSettings& settings,
                       Findings& findings) {
    if (stored.empty()) {
        findings.push_back({file, line,
                            std::string("the caller has no ") + which +
                                " number: choosing it, the module would say it cannot be dialled"});
        return;
    }
    // Sized like the module's own field, so the screening works on a number held as the module
    // would hold it. The messages quote the stored text instead of this copy.
    char number[sizeof ringcheck::ModuleState::number];
    ringcheck::copyText(number, sizeof number, stored.c_str());
    switch (ringcheck::judgeNumber(number, settings)) {
        case ringcheck::NumberVerdict::kDial:
            return;
        case ringcheck::NumberVerdict::kForbidden:
            findings.push_back({file, line,
                                std::string("the caller's ") + which + " number \"" +
                                    printable(stored) +
                                    "\" begins with a NONUMBERS prefix: the module would not "
                                    "call it"});
            return;
        case ringcheck::NumberVerdict::kUndiallable:
            findings.push_back({file, line,
                                std::string("the caller's ") + which + " number \"" +
                                    printable(stored) +
                                    "\" cannot be dialled: the module would say so"});
            return;
    }
}

void checkDropFile(const DoorOptions& door, const ringcheck::ModuleSettings& settings,
                   Findings& findings) {
    std::string found;
    std::string bytes;
    bbshost::door::DoorSys file;
    bbshost::door::DoorCaller caller;
    std::optional<bbshost::door::DropFileError> error =
        bbshost::door::readDropFile(door.dropFile, found, bytes);
    // Parsing needs the bytes, so it runs only after a successful read. Both steps leave their
    // failure in the same variable, and one report below serves them both.
    if (!error) {
        error = bbshost::door::parseDoorSys(bytes, found, file, caller);
    }
    if (error) {
        const std::string described = bbshost::door::describeDropFileError(*error);
        // "FILE:LINE: " or "FILE: ", appended piece by piece (GCC 12 at -O3
        // warns falsely about ":" + std::to_string(...)).
        std::string prefix = error->file;
        if (error->line > 0) {
            prefix += ':';
            prefix += std::to_string(error->line);
        }
        prefix += ": ";
        findings.push_back({error->file, error->line,
                            described.substr(prefix.size()) +
                                ": the door would refuse to start and leave the file as it is"});
        return;
    }
    // Reached only with a drop file that parsed, so the caller's fields are filled.
    checkCallerNumber(found, bbshost::door::kVoiceLine, "voice", caller.voiceNumber, settings,
                      findings);
    checkCallerNumber(found, bbshost::door::kDataLine, "data", caller.dataNumber, settings,
                      findings);
}

}  // namespace

// The order of the calls is the order of the findings. A refused drop file does not stop the
// settings checks, so one run shows the problems of both.
void checkDoor(const fs::path& board, const DoorOptions& door,
               const ringcheck::ModuleSettings& settings, Findings& findings) {
    const SettingsText read = readSettings(board);
    checkDropFile(door, settings, findings);
    checkGrantBack(settings, read, findings);
    checkDialOut(door, read, findings);
    checkGrantCommand(read, findings);
}

}  // namespace boardcheck

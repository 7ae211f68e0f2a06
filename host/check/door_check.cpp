/*
 * Compares a door's drop file, settings, kept caller records and dial-out line with what the door
 * would make of them. checkDoor runs the parts in turn: the drop file first, then how the grant is
 * given back or kept, then the dial-out line and the outcome texts. The parts append to lists they
 * share, one for findings, one for what was looked at and one for notes that are no fault.
 * READBACK steers much of the path, since it settles who keeps the flags, the level and the
 * attempt mark, and ASKNUMBER leaves out the screening of numbers the door would not use.
 */
#include "host/check/door_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/board/user_store.h"
#include "host/board/users_file.h"
#include "host/check/access_check.h"
#include "host/check/dial_delay_check.h"
#include "host/check/long_distance_check.h"
#include "host/check/outcome_file_check.h"
#include "host/check/undiallable_reason.h"
#include "host/config/board_config.h"
#include "host/dialout/dial_out.h"
#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_choice.h"
#include "host/dropfiles/drop_file_read.h"
#include "host/files/file_io.h"
#include "host/files/folder_names.h"
#include "host/records/moduser_records.h"
#include "module/bounded_text.h"
#include "module/decimal_value.h"
#include "module/flag_list.h"
#include "module/module_state.h"
#include "module/number_choice.h"

namespace boardcheck {

namespace {

namespace fs = std::filesystem;

// Used here only to label findings; the settings themselves arrive already read.
constexpr const char* kSettingsFile = "settings.ini";
// The level from which the BBS no longer takes line 15 back: its sysop level.
constexpr unsigned kSysopLevel = 90;
// Numbers a package writes for every caller because it keeps none (ENiGMA½
// writes this one): calling it would call the same stranger for everyone.
constexpr const char* kPlaceholderNumbers[] = {"123-456-7890"};

// Where the package reads the grant back: DOOR.SYS, or MODUSER.DAT.
struct GrantBackFile {
    const char* name;
    // Opens a sentence that checkFlagsWithoutColumn goes on with "the flags A to Z only", so it
    // has to end in a verb that fits those words.
    const char* flagsLine;
};
// checkDoor takes this one for READBACK=yes and the next for READBACK=moduser.
constexpr GrantBackFile kDoorSysBack{"DOOR.SYS", "DOOR.SYS line 23 has columns for"};
constexpr GrantBackFile kModUserBack{"MODUSER.DAT", "MODUSER.DAT line 4 (flag set 1) holds"};

// Walks the list one character at a time and adds a finding for each flag outside the letters, so
// a flag that stands twice is reported twice. The caller supplies the consequence, because losing
// a granted flag and losing the attempt mark harm the board in different ways.
void checkFlagsWithoutColumn(const char* key, const char* list, const char* consequence,
                             const GrantBackFile& back, const bbshost::ModuleSettingsRead& zunk,
                             ringcheck::Setting setting, Findings& findings) {
    for (const char* c = list; *c != '\0'; ++c) {
        // Whatever is left after masking out the letters is a flag the file has no place for. A
        // character for which flagBit gives no bit adds no finding.
        if ((ringcheck::flagBit(*c) & ~bbshost::door::kLetterFlags) != 0) {
            findings.push_back({kSettingsFile, zunk.lineOf(setting),
                                std::string(key) + " holds flag " +
                                    harmlessForChecker(std::string(1, *c)) + ": " + back.flagsLine +
                                    " the flags A to Z only, so " + consequence});
        }
    }
}

// Serves both files the grant can go back through; `back` changes only the wording, while the
// level limit and the letters-only rule are the same for either.
void checkGrantBack(const bbshost::ModuleSettingsRead& zunk, const GrantBackFile& back,
                    Findings& findings) {
    const ringcheck::ModuleSettings& settings = zunk.effective;
    const std::uint16_t level = ringcheck::decimalValue16(settings.setLevel);
    // The limit itself is already too high: 89 passes and 90 is reported. The comparison uses the
    // number as decimalValue16 reads it, while the finding quotes the setting as it was written.
    if (level != 0 && level >= kSysopLevel) {
        findings.push_back({kSettingsFile, zunk.lineOf(ringcheck::Setting::kSetLevel),
                            "SETLEVEL " + harmlessForChecker(settings.setLevel) + " is " +
                                std::to_string(kSysopLevel) +
                                " or more: the BBS takes a level back from " + back.name +
                                " only below " + std::to_string(kSysopLevel) +
                                " (its sysop level), so it would keep the "
                                "caller's old level"});
    }
    // SETFLAGS and ATMPTFLAGS are judged apart so that each finding carries the settings line of
    // its own key.
    checkFlagsWithoutColumn("SETFLAGS", settings.setFlags, "the BBS never sees it granted", back,
                            zunk, ringcheck::Setting::kSetFlags, findings);
    checkFlagsWithoutColumn("ATMPTFLAGS", settings.atmptFlags,
                            "the attempt mark is lost when the door ends and the attempt gate "
                            "never stops an unfinished call-back",
                            back, zunk, ringcheck::Setting::kAtmptFlags, findings);
}

// Tries each device of the line on its own, so one bad entry does not hide the next. What a bad
// one costs depends on the count: with several the door goes on to another, with a single one no
// caller gets a call-back.
void checkDialOutDevices(const bbshost::dialout::DialOutLine& line,
                         const bbshost::HostSettings& host, Findings& findings) {
    const int at = line.fromSetting ? host.dialOutDevices.line : 0;
    for (const std::string& entry : line.devices) {
        // An entry may carry a rate along with the device; it has to come off before the device is
        // looked at.
        const std::string device = bbshost::dialout::deviceWithoutRate(entry);
        if (auto problem = dialOutDeviceProblem(device)) {
            findings.push_back(
                {kSettingsFile, at,
                 "the dial-out device " + harmlessForChecker(device) + ": " + *problem +
                     (line.devices.size() > 1 ? ": the door passes it over"
                                              : ": the door would tell every caller that the "
                                                "call-back is not available")});
        }
    }
}

// Each early return marks a point past which there is nothing left to judge: a choice that was
// refused, then a line that is not configured. Only a configured line has its devices and its
// speed checked.
void checkDialOut(const DoorOptions& door, const bbshost::HostSettings& host, Findings& findings,
                  std::vector<std::string>& checked) {
    // The lookup reads the environment of the running check, so the line chosen here rests on the
    // variables set for this process.
    auto chosen = bbshost::dialout::chooseDialOutLine(
        door.port, door.speed, host, [](const char* name) { return std::getenv(name); });
    if (!chosen) {
        findings.push_back({kSettingsFile, 0, chosen.fault().text + ": the door would not start"});
        return;
    }
    const bbshost::dialout::DialOutLine& line = *chosen;
    if (!line.configured()) {
        findings.push_back({kSettingsFile, 0,
                            "no dial-out line (neither --speed nor [bbs-host] DIALOUTSPEED): the "
                            "module would tell every caller \"Local operation not possible\""});
        return;
    }
    checkDialOutDevices(line, host, findings);
    // Listed with their rates as configured, unlike in checkDialOutDevices, and joined with ", "
    // in the order of the line.
    std::string devices;
    for (const std::string& entry : line.devices) {
        devices += (devices.empty() ? "" : ", ") + harmlessForChecker(entry);
    }
    checked.push_back("the dial-out modem on FOSSIL port " + std::to_string(line.port) + " at " +
                      std::to_string(line.speed) + " bps: " + devices);
    // A speed the dialer knows comes back unchanged and one it does not know comes back as 2400,
    // so a difference is the whole test.
    if (bbshost::dialerLineSpeed(line.speed) != line.speed) {
        // A speed given in the door's options overrides the one in settings.ini, so there is no
        // settings line to name and the finding carries 0.
        findings.push_back({kSettingsFile, door.speed ? 0 : host.dialOutSpeed.line,
                            "the dial-out speed " + std::to_string(line.speed) +
                                " is none the dialer knows (" + bbshost::dialerSpeedsText() +
                                "): it would set 2400 (DELAY is judged at 2400 bps)"});
    }
}

// Screens one number by the module's own verdict and adds at most one finding. `which` is set into
// the texts as it stands: "voice", "data" or, for a number from users.ini, "kept".
void checkCallerNumber(const std::string& file, int line, const char* which,
                       const std::string& stored, const ringcheck::ModuleSettings& settings,
                       Findings& findings) {
    // An empty number is settled before judgeNumber is asked, so that the text says the number is
    // absent and not that it is malformed.
    if (stored.empty()) {
        findings.push_back({file, line,
                            std::string("the caller has no ") + which +
                                " number: choosing it, the module would say it cannot be dialled"});
        return;
    }
    // The buffer has the size of the module's own number field, so an overlong number is judged in
    // the shortened form the module would hold. The findings still quote the stored text in full.
    char number[sizeof ringcheck::ModuleState::number];
    ringcheck::copyText(number, sizeof number, stored.c_str());
    switch (ringcheck::judgeNumber(number, settings)) {
        case ringcheck::NumberVerdict::kDial:
            // Even a number the module would dial can be reported. This test takes the stored text
            // and not the shortened copy.
            if (auto hidden = hiddenForbiddenPrefix(stored, settings)) {
                findings.push_back(
                    {file, line, std::string("the caller's ") + which + " number " + *hidden});
            }
            return;
        case ringcheck::NumberVerdict::kForbidden:
            findings.push_back({file, line,
                                std::string("the caller's ") + which + " number \"" +
                                    harmlessForChecker(stored) +
                                    "\" begins with a NONUMBERS prefix: the module would not "
                                    "call it"});
            return;
        case ringcheck::NumberVerdict::kUndiallable:
            findings.push_back({file, line,
                                std::string("the caller's ") + which + " number \"" +
                                    harmlessForChecker(stored) + "\" " + undiallableReason(number) +
                                    ": the module cannot dial it and would say so (MSG05)"});
            return;
    }
}

// Only the exact spelling counts: "123-456-7890" matches, the same digits without dashes do not.
bool isPlaceholder(const std::string& number) {
    for (const char* placeholder : kPlaceholderNumbers) {
        if (number == placeholder) {
            return true;
        }
    }
    return false;
}

const std::string& lineText(const bbshost::door::DoorSys& file, int line) {
    return file.lines[static_cast<std::size_t>(line - 1)].text;
}

// Line 23 as a package that keeps no flag set writes it: no letter, but the
// digits of a conference list ("1,2,3").
bool isConferenceList(const std::string& line) {
    // One letter rules the line out at once; otherwise a single digit is enough. "1,2,3" gives
    // true, "A1" false, and an empty line false because it holds no digit.
    bool digit = false;
    for (char c : line) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return false;
        }
        digit = digit || (c >= '0' && c <= '9');
    }
    return digit;
}

// Mystic writes DOOR32.SYS line 4 as "Mystic " and its version, and
// DOOR.SYS line 23 empty (it keeps no flags there; Synchronet writes 26
// columns, WWIV and ENiGMA½ a conference list).  Mystic takes nothing back
// from a door: it reads its own users.dat again after every door.
bool writtenByMystic(const bbshost::door::DropFile& dropFile) {
    // DOOR32.SYS names the software, so the first six characters decide, in upper or lower case.
    // DOOR.SYS gives no such name here, and the empty flags line has to serve as the sign.
    if (dropFile.kind == bbshost::door::DropFileKind::kDoor32Sys) {
        const std::string& software = dropFile.facts.software;
        return software.size() >= 6 &&
               bbshost::sameNameIgnoringCase(software.substr(0, 6), "Mystic");
    }
    return lineText(dropFile.file, bbshost::door::kFlagsLine).empty();
}

// A Mystic drop file on a board that is not set READBACK=no: what it
// costs (READBACK=yes with DOOR32.SYS is checkDoor32's refusal).
void checkMysticReadBack(const bbshost::door::DropFile& dropFile, const bbshost::HostSettings& host,
                         Findings& findings) {
    // With READBACK=no the door already keeps its own records and expects nothing to be read back,
    // so there is nothing to report.
    if (!writtenByMystic(dropFile) || host.readBack.value == bbshost::ReadBack::kNo) {
        return;
    }
    const bool door32 = dropFile.kind == bbshost::door::DropFileKind::kDoor32Sys;
    const std::string sign =
        door32 ? "line 4 names Mystic (\"" + harmlessForChecker(dropFile.facts.software) + "\")"
               : "line 23 is empty, as Mystic writes DOOR.SYS";
    // The finding points at the line that gave the package away: the software name in DOOR32.SYS,
    // the flags line in DOOR.SYS.
    const int line = door32 ? 4 : bbshost::door::kFlagsLine;
    // READBACK=moduser is reported for either kind of drop file; what remains after this branch is
    // READBACK=yes.
    if (host.readBack.value == bbshost::ReadBack::kModUser) {
        findings.push_back(
            {dropFile.path, line,
             sign + ": Mystic reads nothing back from a door, and MODUSER.DAT is Synchronet's, "
                    "so READBACK=moduser gives the grant back to no one; set READBACK=no in "
                    "[bbs-host] (the door keeps its own record of each caller in users.ini "
                    "either way)"});
    } else if (!door32) {
        findings.push_back(
            {dropFile.path, line,
             sign + ": Mystic reads nothing back from a door (not DOOR.SYS, not hangup.now, "
                    "not the exit status), so the grant and the attempt mark would be lost when "
                    "the door ends; set READBACK=no in [bbs-host] so that the door keeps its "
                    "own record of each caller in users.ini"});
    }
}

// The numbers as the package wrote them, against how the door takes them.
void checkNumbers(const std::string& found, const bbshost::door::DoorSys& file,
                  const bbshost::door::DoorCaller& caller,
                  const ringcheck::ModuleSettings& settings, Findings& findings) {
    // These are the fields as the package wrote them, while `caller` holds the numbers as the door
    // took them from the same file. Both are needed to tell a blank field from one whose content
    // was dropped.
    const std::string& voice = lineText(file, bbshost::door::kVoiceLine);
    const std::string& data = lineText(file, bbshost::door::kDataLine);
    // Both fields must hold the placeholder. If only one does, the pair goes through the ordinary
    // screening below.
    if (isPlaceholder(voice) && isPlaceholder(data)) {
        findings.push_back(
            {found, bbshost::door::kVoiceLine,
             "lines 12 and 13 hold " + voice +
                 ", the number a package writes for every caller when it keeps none: the door "
                 "would call it for everyone; set ASKNUMBER=yes (with READBACK=no) in [bbs-host] "
                 "so that the door asks each caller for the number"});
        // Screening the placeholder as if it were the caller's own number would only add findings
        // about a number nobody gave.
        return;
    }
    // The two strings are references into `file` and `caller`, which outlive the loop, so nothing
    // is copied.
    struct Field {
        int line;
        const char* which;
        const std::string& raw;
        const std::string& taken;
    };
    for (const Field& field : {Field{bbshost::door::kVoiceLine, "voice", voice, caller.voiceNumber},
                               Field{bbshost::door::kDataLine, "data", data, caller.dataNumber}}) {
        // Text in the field but no number taken from it, as with "NONE", is reported here with the
        // text quoted. A field that was blank to begin with goes on to checkCallerNumber, which
        // reports it as absent.
        if (!field.raw.empty() && field.taken.empty()) {
            findings.push_back(
                {found, field.line,
                 std::string("the ") + field.which + " number field holds \"" +
                     harmlessForChecker(field.raw) +
                     "\", no digit: the door counts it as no number, and choosing it, the "
                     "module would say it cannot be dialled; ASKNUMBER=yes (with READBACK=no) in "
                     "[bbs-host] asks the caller for the number instead"});
            continue;
        }
        checkCallerNumber(found, field.line, field.which, field.taken, settings, findings);
    }
}

// With READBACK=no: the kept records in users.ini, which the door would
// refuse to start on when they do not parse.
void checkKeptRecords(const fs::path& board, const std::string& readBack, Findings& findings,
                      std::vector<std::string>& notes) {
    // Three outcomes are kept apart: a missing file is only a note, since the door has kept no
    // record yet; any other read fault is a finding; text that was read goes on to the parser.
    auto text = bbshost::readWholeFile((board / "users.ini").string(),
                                       bbshost::ReadLimits{bbshost::kMaxUsersBytes});
    if (!text && text.fault().missing()) {
        notes.push_back(readBack +
                        ": the door keeps its own record of each caller in users.ini; none kept "
                        "yet");
        return;
    }
    if (!text) {
        findings.push_back({"users.ini", 0,
                            text.fault().text() + ": the door keeps its records of callers here (" +
                                readBack + ") and would refuse to start"});
        return;
    }
    bbshost::UsersFile users;
    // The parser's fault brings its own file and line, so the finding leads to the place in
    // users.ini that stops the door.
    if (auto status = bbshost::parseUsers(*text, "users.ini", users); !status) {
        findings.push_back(
            {status.fault().file, status.fault().line,
             std::string(bbshost::boardProblemText(status.fault().problem)) +
                 (status.fault().detail.empty() ? "" : " (" + status.fault().detail + ")") +
                 ": the door keeps its records of callers here (" + readBack +
                 ") and would refuse to start"});
        return;
    }
    // Each section counts as one caller. The wording follows the number: "1 caller kept", "2
    // callers kept".
    const std::size_t count = users.sections.size();
    notes.push_back(readBack + ": the door keeps its own record of each caller in users.ini; " +
                    std::to_string(count) + (count == 1 ? " caller" : " callers") + " kept");
}

// DOOR32.SYS holds no flags and no telephone number: the door's own record
// must keep them, and the number comes from it or from the caller.
void checkDoor32(const fs::path& board, const bbshost::door::DropFile& dropFile,
                 const ringcheck::ModuleSettings& settings, const bbshost::HostSettings& host,
                 Findings& findings) {
    // Without records of its own the door has nowhere to put the flags, and it would not start.
    // The advice differs by package, and the caller's number is not looked at after that.
    if (!host.keepsOwnRecords()) {
        // Mystic reads no MODUSER.DAT: READBACK=no is its one way.
        const std::string setting =
            writtenByMystic(dropFile)
                ? ", and line 4 names Mystic, which reads nothing back from a door; set "
                  "READBACK=no"
                : "; set READBACK=moduser (Synchronet with \"modify user data\") or READBACK=no";
        findings.push_back({kSettingsFile, 0,
                            "READBACK=yes cannot be used with " + dropFile.path +
                                ": DOOR32.SYS holds no flags to write back" + setting +
                                " in [bbs-host]: the door would not start"});
        return;
    }
    // A number the caller is asked for takes the place of the kept one, so the lookup below is not
    // needed.
    if (host.askNumber.value) {
        return;
    }
    // The user number from the drop file picks the record, and the section name is built from it
    // so that the finding can say where a voice= would belong.
    const int user = static_cast<int>(dropFile.caller.userNumber);
    const std::string section = "[user " + std::to_string(user) + "]";
    std::string number;
    // Read only: load() never writes the file.
    bbshost::UserStore users((board / "users.ini").string());
    ringcheck::UserRecord kept;
    // The number alone is not enough: the kept name must match the caller's, ignoring case.
    // Otherwise a record kept for someone else under that user number would lend its telephone
    // number to this caller. On a mismatch `number` stays empty and the finding below is made.
    if (users.load(user, kept) && bbshost::sameNameIgnoringCase(kept.name, dropFile.caller.name)) {
        number = kept.voiceNumber;
    }
    if (number.empty()) {
        findings.push_back({dropFile.path, 0,
                            "DOOR32.SYS holds no telephone number, and users.ini keeps none in " +
                                section + " for \"" + harmlessForChecker(dropFile.caller.name) +
                                "\": set ASKNUMBER=yes in [bbs-host] so that the door asks the "
                                "caller, or give the number as voice= there: the door would "
                                "not start"});
        return;
    }
    checkCallerNumber("users.ini", 0, "kept", number, settings, findings);
}

// Loads the drop file as the door would and sends it down one of two paths. DOOR32.SYS goes to
// checkDoor32 and ends there; DOOR.SYS has its number fields and its flags line judged here.
void checkDropFile(const fs::path& board, const DoorOptions& door,
                   const ringcheck::ModuleSettings& settings, const bbshost::HostSettings& host,
                   Findings& findings, std::vector<std::string>& checked) {
    const bool askNumber = host.askNumber.value;
    auto loaded = bbshost::door::loadDropFileFrom(door.dropFile);
    if (!loaded) {
        const bbshost::door::DropFileError& error = loaded.fault();
        const std::string described = bbshost::door::describeDropFileError(error);
        // "FILE:LINE: " or "FILE: ", appended piece by piece (GCC 12 at -O3
        // warns falsely about ":" + std::to_string(...)).
        std::string prefix = error.file;
        // An error about the file as a whole has no line, and its description then has no line
        // number to cut off.
        if (error.line > 0) {
            prefix += ':';
            prefix += std::to_string(error.line);
        }
        prefix += ": ";
        findings.push_back({error.file, error.line,
                            described.substr(prefix.size()) +
                                ": the door would refuse to start and leave the file as it is"});
        // Everything further down reads the parsed drop file, so a failed load ends the check of
        // it.
        return;
    }
    const bbshost::door::DropFile& dropFile = *loaded;
    const std::string& found = dropFile.path;
    const bbshost::door::DoorSys& file = dropFile.file;
    // A MODUSER.DAT that cannot be written stops the door, but the check goes on, so that the
    // sysop sees the drop file's other problems in the same run.
    if (host.readBack.value == bbshost::ReadBack::kModUser) {
        if (auto status = bbshost::door::checkModUserWritable(dropFile.named); !status) {
            findings.push_back({status.fault().file, 0,
                                std::string(bbshost::boardProblemText(status.fault().problem)) +
                                    " (" + status.fault().detail +
                                    "): READBACK=moduser gives the grant back to the package "
                                    "there; the door would not start"});
        }
    }
    checkMysticReadBack(dropFile, host, findings);
    // This kind returns before the number and flags lines are read: those line numbers belong to
    // DOOR.SYS and would point at something else here.
    if (dropFile.kind == bbshost::door::DropFileKind::kDoor32Sys) {
        checked.push_back(
            "the drop file " + harmlessForChecker(found) +
            (askNumber ? "" : ", the caller's kept number screened as the module would"));
        checkDoor32(board, dropFile, settings, host, findings);
        return;
    }
    checked.push_back("the drop file " + harmlessForChecker(found) +
                      (askNumber ? "" : ", the caller's numbers screened as the module would"));
    // Asked for, the drop file's numbers are not used.
    if (!askNumber) {
        checkNumbers(found, file, dropFile.caller, settings, findings);
    }
    // Asked only under READBACK=yes, when the package is expected to read its flags back. "1,2,3"
    // is reported, while an empty line is left to checkMysticReadBack.
    if (!host.keepsOwnRecords() && isConferenceList(lineText(file, bbshost::door::kFlagsLine))) {
        findings.push_back(
            {found, bbshost::door::kFlagsLine,
             "line 23 holds \"" + harmlessForChecker(lineText(file, bbshost::door::kFlagsLine)) +
                 "\", a conference list, not flag set 1: this package keeps no flags in the "
                 "drop file and reads none back, so the grant and the attempt mark would be lost "
                 "when the door ends; set READBACK=no in [bbs-host] so that the door keeps its "
                 "own record of each caller in users.ini"});
    }
}

}  // namespace

// The way in for the whole check. Either list pointer may be null, in which case what would go
// there is dropped; `findings` is required and is added to, never cleared.
void checkDoor(const fs::path& board, const DoorOptions& door, const bbshost::BoardConfig& config,
               Findings& findings, std::vector<std::string>* notes,
               std::vector<std::string>* checkedOut) {
    // Takes the place of a missing list, so that the parts below can append without testing for
    // null.
    std::vector<std::string> ignored;
    std::vector<std::string>& checked = checkedOut != nullptr ? *checkedOut : ignored;
    const bbshost::HostSettings& host = config.host;
    checkDropFile(board, door, config.zunk.effective, host, findings, checked);
    // Notes are gathered here first because the parts need a list to write to even when the caller
    // wants none.
    std::vector<std::string> kept;
    if (host.keepsOwnRecords()) {
        // keepsOwnRecords covers both READBACK=no and READBACK=moduser. Under moduser the door
        // keeps records and also gives the grant back, so both checks apply; under no there is no
        // file for the package to read and checkGrantBack is left out.
        const bool modUser = host.readBack.value == bbshost::ReadBack::kModUser;
        checkKeptRecords(board, modUser ? "READBACK=moduser" : "READBACK=no", findings, kept);
        if (modUser) {
            checkGrantBack(config.zunk, kModUserBack, findings);
        }
    } else {
        // What the package reads back from DOOR.SYS matters only when it does.
        checkGrantBack(config.zunk, kDoorSysBack, findings);
        kept.push_back(
            "READBACK=yes: the package reads the grant back from DOOR.SYS; the door keeps no "
            "records of callers");
    }
    // Judged whatever READBACK says, because every call-back needs the line.
    checkDialOut(door, host, findings, checked);
    // Only the door tells the telnet side: a board for mgetty needs no texts.
    checkOutcomeFile(board, findings, kept, checked);
    // Added after whatever the caller's list already holds.
    if (notes != nullptr) {
        notes->insert(notes->end(), kept.begin(), kept.end());
    }
}

}  // namespace boardcheck

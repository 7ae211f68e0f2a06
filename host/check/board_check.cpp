#include "host/check/board_check.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>

#include "host/board/ini_text.h"
#include "host/board/users_file.h"
#include "host/board/whole_number.h"
#include "host/check/caller_check.h"
#include "host/check/dial_delay_check.h"
#include "host/check/every_parse_error.h"
#include "host/check/long_distance_check.h"
#include "host/check/module_file_check.h"
#include "host/check/screen_width_check.h"
#include "host/check/setting_sense_check.h"
#include "host/check/settings_check.h"
#include "host/check/text_file_check.h"
#include "host/config/board_config.h"
#include "host/config/board_folder.h"
#include "host/dialout/dial_out.h"
#include "host/files/file_io.h"
#include "host/files/folder_names.h"
#include "host/lines/fossil_port.h"
#include "host/lines/serial_caller_line.h"
#include "module/bounded_text.h"
#include "module/decimal_value.h"
#include "module/dialer_command.h"
#include "module/file_access.h"
#include "module/module_state.h"
#include "module/number_choice.h"
#include "module/text_file.h"

namespace boardcheck {

namespace {

namespace fs = std::filesystem;

// The whole file, read at its size in one piece: a large users.ini is not
// held twice while it grows.
bbshost::Result<std::string, bbshost::FileError> readFile(const fs::path& path,
                                                          std::size_t maxBytes) {
    return bbshost::readWholeFile(path.string(), bbshost::ReadLimits{maxBytes});
}

Finding fromBoardError(const bbshost::BoardError& error) {
    std::string text = bbshost::boardProblemText(error.problem);
    if (!error.detail.empty()) {
        text += " (" + harmlessForChecker(error.detail) + ")";
    }
    return {error.file, error.line, text};
}

// Gives the path of the file the module would open, when there is one.
std::optional<std::string> checkTextDataFile(const fs::path& board, const std::string& name,
                                             Findings& findings) {
    // The name as the module takes its argument: refused, never cut.
    char taken[sizeof ringcheck::ModuleState::textFileName];
    if (!ringcheck::copyText(taken, sizeof taken, name.c_str())) {
        findings.push_back({name, 0,
                            "the module takes text data file names of at most " +
                                std::to_string(sizeof taken - 1) +
                                " characters and would not open this one"});
        return std::nullopt;
    }
    // The file the module opens, found by the module's own rule for
    // letter case.
    const std::string wanted = (board / taken).string();
    char path[4096];
    if (!ringcheck::platformPathToOpen(wanted.c_str(), path, sizeof path)) {
        findings.push_back({name, 0,
                            "the text data file is not in the board folder (or more than one "
                            "file has this name in other letter case): the module stops at "
                            "start-up"});
        return std::nullopt;
    }
    const std::string found = fs::path(path).filename().string();
    ringcheck::TextFile file;
    if (!file.open(ringcheck::platformFileAccess(), path)) {
        findings.push_back({found, 0, "cannot be read"});
        return std::nullopt;
    }
    checkTextFile(file, found, findings);
    file.close();
    return std::string(path);
}

// settings.ini as the module would see it.
struct SettingsRead {
    ringcheck::ModuleSettings effective;
    int setLevelLine = 0;
    // READBACK=no: the door keeps its own records and dials the drop
    // file's numbers, so a kept record without one is no fault.
    bool numbersFromDropFile = false;
    // The board as a session reads it, for the door's checks.
    bbshost::BoardConfig config = bbshost::defaultBoardConfig();
};

// The speed asked for: the command line's, else the dial-out line's of
// [bbs-host], else unknown (0).
long askedSpeed(std::optional<long> given, const bbshost::BoardConfig& config) {
    if (given) {
        return *given;
    }
    return config.host.dialOutSpeed.value.value_or(0);
}

// The speed a call-back trains at: the one the dialer sets for it.
long boardSpeed(std::optional<long> given, const bbshost::BoardConfig& config) {
    return dialerLineSpeed(askedSpeed(given, config));
}

// "DELAY 45 s judged at 2400 bps", as it was judged: the dialer's wait and
// the speed it sets, each said where it is not the one written.
std::string judgedDelay(const ringcheck::ModuleSettings& settings, std::optional<long> given,
                        const bbshost::BoardConfig& config) {
    const long delay = static_cast<std::int16_t>(ringcheck::decimalValue16(settings.delay));
    const long wait = dialerWaitSeconds(delay);
    std::string text = std::string("DELAY ") + harmlessForChecker(settings.delay) + " s";
    if (wait != delay) {
        text += " (the dialer waits " + std::to_string(wait) + " s for it)";
    }
    const long asked = askedSpeed(given, config);
    const long speed = dialerLineSpeed(asked);
    text += " judged at ";
    if (speed <= 0) {
        return text + "2400 bps (the speed is not known)";
    }
    text += std::to_string(speed) + " bps";
    if (speed != asked) {
        text +=
            " (the dialer sets " + std::to_string(speed) + " for " + std::to_string(asked) + ")";
    }
    return text;
}

SettingsRead checkSettingsFile(const fs::path& board, std::optional<long> speed, Findings& findings,
                               std::vector<std::string>& checked) {
    const std::string fileName = bbshost::kSettingsFileName;
    std::error_code error;
    if (!fs::exists(board / fileName, error)) {
        // The host then has no settings: all defaults.
        SettingsRead read{defaultSettings()};
        checkSettingSense(nullptr, fileName, findings);
        checkDialDelay(read.config.zunk, boardSpeed(speed, read.config), fileName, findings);
        checked.push_back("no settings.ini: every setting's default, " +
                          judgedDelay(read.effective, speed, read.config));
        return read;
    }
    auto text = readFile(board / fileName, bbshost::kMaxSettingsBytes);
    if (!text) {
        findings.push_back({fileName, 0, "cannot be read: " + text.fault().text()});
        return {defaultSettings()};
    }
    // Every faulty line, each as the host refuses it; the rest is checked.
    const std::vector<bbshost::BoardError> grammar =
        everyParseError(*text, [&](std::string_view t) -> bbshost::BoardStatus {
            auto parsed = bbshost::parseSettings(t, fileName);
            if (!parsed) {
                return parsed.fault();
            }
            return {};
        });
    for (const bbshost::BoardError& fault : grammar) {
        findings.push_back(fromBoardError(fault));
    }
    bbshost::BoardConfigRead board_read = bbshost::readBoardConfig(*text, fileName);
    if (!grammar.empty()) {
        return {defaultSettings()};  // the sets cannot be told apart
    }
    // Every key the host would refuse the board for, each once, at its line.
    for (const bbshost::Fault& fault : board_read.faults) {
        findings.push_back({fault.file, fault.line,
                            harmlessForChecker(fault.text) + "; bbs-host refuses the board"});
    }
    SettingsRead read{checkSettings(board_read.config, fileName, findings),
                      board_read.config.zunk.lineOf(ringcheck::Setting::kSetLevel)};
    read.config = std::move(board_read.config);
    read.numbersFromDropFile = read.config.host.keepsOwnRecords();
    checkSettingSense(&read.config, fileName, findings);
    checkDialDelay(read.config.zunk, boardSpeed(speed, read.config), fileName, findings);
    checkLongDistanceForms(read.config.zunk, fileName, findings);
    checked.push_back("settings.ini: set [zunk] as the module reads it, " +
                      judgedDelay(read.effective, speed, read.config));
    return read;
}

// Measures the dialer command for one stored number, when the module's
// screening would let it be dialled at all.
void checkNumber(const char* dialerName, const char* stored, const char* which, int recordNo,
                 int line, const ringcheck::ModuleSettings& settings, const std::string& fileName,
                 Findings& findings) {
    char number[sizeof ringcheck::ModuleState::number];
    ringcheck::copyText(number, sizeof number, stored);
    if (ringcheck::judgeNumber(number, settings) != ringcheck::NumberVerdict::kDial) {
        return;
    }
    constexpr int kRoom = sizeof ringcheck::ModuleState::menuData - 1;
    const int length = ringcheck::dialerCommandLength(dialerName, number, settings);
    if (length > kRoom) {
        findings.push_back({fileName, line,
                            "user " + std::to_string(recordNo) + ": the dialer command for the " +
                                which + " number would be " + std::to_string(length) +
                                " characters; the module has room for " + std::to_string(kRoom) +
                                " and would not dial"});
    }
}

// Where each of a record's keys is, as the checks name them: the line of
// the key, or the header's when the key is absent; and what the checks of
// the record's own text need.
struct RecordLines {
    int voice = 0;
    int data = 0;
    int level = 0;
    int name = 0;
    int flags = 0;
    bool hasFlags = false;
    std::string flagsText;
    std::vector<OtherKey> others;  // keys the host does not read
};

// Calls `each(section, lines)` for every section of `users`, in file order,
// reading its lines where they are (no copy of the file, no list of its
// lines: a large users.ini is checked in little more than its own size).
template <typename Each>
void forEachRecord(const bbshost::UsersFile& users, const Each& each) {
    const std::string& text = users.text;
    std::size_t pos = bbshost::firstLineStart(text);
    int number = 0;
    // Before the first section: comments and blank lines only.
    std::size_t sectionIndex = 0;
    bbshost::IniLine line;
    while (sectionIndex < users.sections.size()) {
        const bbshost::UsersFile::Section& section = users.sections[sectionIndex];
        while (pos < section.begin && bbshost::readIniLine(text, pos, ++number, "", line)) {
        }
        RecordLines lines;
        if (!bbshost::readIniLine(text, pos, ++number, "", line)) {
            return;  // the index does not fit the text; the parse said otherwise
        }
        lines.voice = lines.data = lines.level = lines.name = lines.flags = number;
        while (pos < section.end && bbshost::readIniLine(text, pos, ++number, "", line)) {
            if (line.kind != bbshost::IniLine::Kind::kKeyValue) {
                continue;
            }
            if (bbshost::sameNameIgnoringCase(line.name, "voice")) {
                lines.voice = number;
            } else if (bbshost::sameNameIgnoringCase(line.name, "data")) {
                lines.data = number;
            } else if (bbshost::sameNameIgnoringCase(line.name, "level")) {
                lines.level = number;
            } else if (bbshost::sameNameIgnoringCase(line.name, "name")) {
                lines.name = number;
            } else if (bbshost::sameNameIgnoringCase(line.name, "flags")) {
                lines.flags = number;
                lines.hasFlags = true;
                lines.flagsText = std::string(line.value);
            } else {
                lines.others.push_back({std::string(line.name), number});
            }
        }
        each(section, lines);
        ++sectionIndex;
    }
}

// Gives the longest values of the callers as read, for the screen widths.
LongestValues checkUsersFile(const fs::path& board, const std::string& module,
                             const SettingsRead& settingsRead, Findings& findings,
                             std::vector<std::string>& checked, std::vector<std::string>& notes) {
    const ringcheck::ModuleSettings& settings = settingsRead.effective;
    const std::string fileName = "users.ini";
    LongestValues longest;
    std::error_code error;
    if (!fs::exists(board / fileName, error)) {
        findings.push_back({fileName, 0, "is missing: the host cannot start a session"});
        return longest;
    }
    auto text = readFile(board / fileName, bbshost::kMaxUsersBytes);
    if (!text) {
        findings.push_back({fileName, 0, "cannot be read: " + text.fault().text()});
        return longest;
    }
    // A clean file, the usual case, is parsed in place: held once.
    bbshost::UsersFile users;
    if (!bbshost::adoptUsersText(std::move(*text), fileName, users)) {
        // Every faulty line, each as the host refuses it; the other records
        // are checked as well, from the last parse: the file with its faulty
        // lines blanked.  The parser took the text, so it is read again.
        text = readFile(board / fileName, bbshost::kMaxUsersBytes);
        if (!text) {
            findings.push_back({fileName, 0, "cannot be read: " + text.fault().text()});
            return longest;
        }
        bool parsed = false;
        for (const bbshost::BoardError& fault : everyParseError(*text, [&](std::string_view t) {
                 users = {};
                 bbshost::BoardStatus done = bbshost::parseUsers(t, fileName, users);
                 parsed = done.ok();
                 return done;
             })) {
            findings.push_back(fromBoardError(fault));
        }
        std::string().swap(*text);  // the parsed file holds the same bytes
        if (!parsed) {
            return longest;  // a fault no line can be blamed for
        }
    }
    char dialerName[sizeof ringcheck::ModuleState::dialerName];
    ringcheck::composeDialerName(dialerName, sizeof dialerName, module.c_str());
    // The dialer command findings come first, then the callers', as one
    // list of each.
    Findings callerFindings;
    CallerChecks callers(settings, fileName, "settings.ini", settingsRead.setLevelLine,
                         settingsRead.numbersFromDropFile);
    forEachRecord(users, [&](const bbshost::UsersFile::Section& section, const RecordLines& lines) {
        Caller caller;
        caller.recordNo = section.recordNo;
        caller.voiceLine = lines.voice;
        caller.dataLine = lines.data;
        caller.levelLine = lines.level;
        caller.nameLine = lines.name;
        caller.flagsLine = lines.flags;
        caller.hasFlagsKey = lines.hasFlags;
        caller.flagsText = lines.flagsText;
        caller.others = lines.others;
        if (!bbshost::findUser(users, section.recordNo, caller.record)) {
            return;
        }
        checkNumber(dialerName, caller.record.voiceNumber, "voice", caller.recordNo, lines.voice,
                    settings, fileName, findings);
        checkNumber(dialerName, caller.record.dataNumber, "data", caller.recordNo, lines.data,
                    settings, fileName, findings);
        callers.check(caller, callerFindings);
        longest.add(caller);
    });
    callers.finish(callerFindings);
    callers.notes(notes);
    const std::size_t count = users.sections.size();
    checked.push_back("users.ini: " + std::to_string(count) +
                      (count == 1 ? " caller" : " callers") +
                      ", each number screened and measured as the module would dial it");
    findings.insert(findings.end(), std::make_move_iterator(callerFindings.begin()),
                    std::make_move_iterator(callerFindings.end()));
    return longest;
}

// The dial-out device of a board that is no door's, by the rule its mode
// follows, checked as this process opens it; gives the devices to judge.
std::vector<std::string> checkOwnDialOut(std::optional<long> speed, const RunAs& runAs,
                                         Findings& findings, std::vector<std::string>& checked) {
    std::string device;
    std::string origin;
    if (runAs.line) {
        if (*runAs.line == "-") {
            checked.push_back(
                "the line on standard input: mgetty hands it over, so it is not judged here");
            return {};
        }
        device = *runAs.line;
        origin = "--line";
        checked.push_back("the line " + harmlessForChecker(device) +
                          ", which the session lends the dialer for the call-back");
    } else {
        if (!speed || *speed <= 0) {
            return {};  // the local console: the module dials nothing
        }
        origin = bbshost::fossilVariable(runAs.port);
        device = bbshost::dialout::deviceWithoutRate(
            bbshost::portEntry(runAs.port, [](const char* name) { return std::getenv(name); }));
        checked.push_back("the dial-out modem on FOSSIL port " + std::to_string(runAs.port) +
                          " at " + std::to_string(*speed) + " bps: " + harmlessForChecker(device) +
                          " (" + origin + ")");
    }
    if (auto problem = dialOutDeviceProblem(device)) {
        findings.push_back(
            {origin, 0,
             runAs.line ? "the line " + harmlessForChecker(device) + ": " + *problem +
                              ": bbs-host refuses it"
                        : "the dial-out device " + harmlessForChecker(device) + ": " + *problem +
                              ": the dialer cannot open it and the caller reads \"Fossil driver "
                              "not loaded.\""});
    }
    return {device};
}

void checkAsItsUser(const fs::path& board, const std::optional<std::string>& textFile,
                    const DoorOptions* door, std::optional<long> speed, const RunAs& runAs,
                    const bbshost::BoardConfig& config, Findings& findings,
                    std::vector<std::string>& checked, std::vector<std::string>& notes) {
    BoardAccess access;
    std::error_code error;
    const fs::path absolute = fs::absolute(board, error);
    access.board = (error ? board : absolute).lexically_normal().string();
    if (access.board.size() > 1 && access.board.back() == '/') {
        access.board.pop_back();
    }
    access.textFile = textFile.value_or("");
    access.lockFolder = bbshost::processSerialLineSettings().lockDir;
    if (door != nullptr) {
        const fs::path drop(door->dropFile);
        access.node =
            fs::is_directory(drop, error)
                ? drop.string()
                : (drop.parent_path().empty() ? std::string(".") : drop.parent_path().string());
        auto chosen =
            bbshost::dialout::chooseDialOutLine(door->port, door->speed, config.host,
                                                [](const char* name) { return std::getenv(name); });
        if (chosen && chosen->configured()) {
            for (const std::string& entry : chosen->devices) {
                access.devices.push_back(bbshost::dialout::deviceWithoutRate(entry));
            }
        }
    } else {
        access.devices = checkOwnDialOut(speed, runAs, findings, checked);
    }
    checkAccess(access, runAs.user, findings, checked, notes);
}

}  // namespace

Findings findBoardProblems(const std::string& boardDir, const char* module, const char* arg,
                           const DoorOptions* door, const std::vector<std::string>* moduleFolders,
                           std::vector<std::string>* notes, std::optional<long> speed,
                           std::vector<std::string>* checkedOut, const RunAs* runAs) {
    Findings findings;
    std::vector<std::string> ignored;
    std::vector<std::string>& checked = checkedOut != nullptr ? *checkedOut : ignored;
    const fs::path board = boardDir.empty() ? fs::path(".") : fs::path(boardDir);
    std::error_code error;
    if (!fs::is_directory(board, error)) {
        findings.push_back({boardDir, 0, "is not a folder"});
        return findings;
    }
    // Nothing of a board at all: that one finding says it, not one for
    // each file missing.
    if (bbshost::Status isBoard = bbshost::holdsABoard(board.string(), arg); !isBoard) {
        findings.push_back({boardDir, 0,
                            "holds no board: none of " + bbshost::boardFileNames(arg) +
                                " is there; bbs-host refuses to serve a caller from it"});
        return findings;
    }
    const std::string moduleName = module != nullptr ? module : ringcheck::kExpectedModuleName;
    if (moduleFolders != nullptr) {
        const std::string loaded = checkModuleFile(moduleName, *moduleFolders, findings);
        if (!loaded.empty()) {
            checked.push_back("the module " + harmlessForChecker(loaded) +
                              ": it loads as bbs-host loads it");
        }
    }
    const std::optional<std::string> textFile =
        checkTextDataFile(board, arg != nullptr ? arg : ringcheck::kDefaultTextFileName, findings);
    if (textFile) {
        checked.push_back("the text data file " +
                          harmlessForChecker(fs::path(*textFile).filename().string()) +
                          ": every message block as the module looks it up");
    }
    const SettingsRead settings =
        checkSettingsFile(board, door != nullptr ? door->speed : speed, findings, checked);
    std::vector<std::string> unused;
    if (runAs != nullptr) {
        checkAsItsUser(board, textFile, door, speed, *runAs, settings.config, findings, checked,
                       notes != nullptr ? *notes : unused);
    }
    if (door != nullptr) {
        checkDoor(board, *door, settings.config, findings, notes, &checked);
        return findings;
    }
    const LongestValues longest = checkUsersFile(board, moduleName, settings, findings, checked,
                                                 notes != nullptr ? *notes : unused);
    ringcheck::TextFile file;
    if (textFile && file.open(ringcheck::platformFileAccess(), textFile->c_str())) {
        checkScreenWidths(file, fs::path(*textFile).filename().string(), longest, findings);
        file.close();
    }
    return findings;
}

int checkBoard(const std::string& boardDir, const char* module, const char* arg,
               std::ostream& report, const DoorOptions* door,
               const std::vector<std::string>* moduleFolders, std::optional<long> speed,
               const RunAs* runAs) {
    std::vector<std::string> notes;
    std::vector<std::string> checked;
    const Findings findings = findBoardProblems(boardDir, module, arg, door, moduleFolders, &notes,
                                                speed, &checked, runAs);
    for (const Finding& finding : findings) {
        report << formatFinding(finding) << "\n";
    }
    for (const std::string& note : notes) {
        report << "note: " << note << "\n";
    }
    // So that a clean result reads as one: what was read to find nothing.
    for (const std::string& line : checked) {
        report << "checked: " << line << "\n";
    }
    if (findings.empty()) {
        report << "board " << boardDir << ": no findings\n";
        return 0;
    }
    report << "board " << boardDir << ": " << findings.size()
           << (findings.size() == 1 ? " finding\n" : " findings\n");
    return 1;
}

}  // namespace boardcheck

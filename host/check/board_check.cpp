#include "host/check/board_check.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/check/caller_check.h"
#include "host/check/dial_delay_check.h"
#include "host/check/every_parse_error.h"
#include "host/check/module_file_check.h"
#include "host/check/screen_width_check.h"
#include "host/check/setting_sense_check.h"
#include "host/check/settings_check.h"
#include "host/check/text_file_check.h"
#include "host/board/ini_text.h"
#include "host/board/settings_file.h"
#include "host/board/users_file.h"
#include "host/board/whole_number.h"
#include "host/door/dial_out.h"
#include "host/files/folder_names.h"
#include "module/bounded_text.h"
#include "module/dialer_command.h"
#include "module/file_access.h"
#include "module/module_state.h"
#include "module/number_choice.h"
#include "module/text_file.h"

namespace boardcheck {

namespace {

namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Finding fromBoardError(const bbshost::BoardError& error) {
    std::string text = bbshost::boardProblemText(error.problem);
    if (!error.detail.empty()) {
        text += " (" + printable(error.detail) + ")";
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
};

// The speed a call-back trains at: the command line's, else the dial-out
// line's of [bbs-host], else unknown (0).
long boardSpeed(std::optional<long> given, const bbshost::SettingsFile* settings) {
    if (given) {
        return *given;
    }
    long speed = 0;
    const std::string* text =
        settings != nullptr
            ? bbshost::findSetting(*settings, bbshost::door::kHostSettings, "DIALOUTSPEED")
            : nullptr;
    if (text == nullptr || !bbshost::parseWholeNumber(*text, bbshost::kMostDigits, 32767, speed)) {
        return 0;
    }
    return speed;
}

SettingsRead checkSettingsFile(const fs::path& board, std::optional<long> speed,
                               Findings& findings) {
    const std::string fileName = "settings.ini";
    std::error_code error;
    if (!fs::exists(board / fileName, error)) {
        // The host then has no settings: all defaults.
        SettingsRead read{defaultSettings()};
        checkSettingSense(nullptr, {}, read.effective, fileName, findings);
        checkDialDelay({}, read.effective, boardSpeed(speed, nullptr), fileName, findings);
        return read;
    }
    std::optional<std::string> text = readFile(board / fileName);
    if (!text) {
        findings.push_back({fileName, 0, "cannot be read"});
        return {defaultSettings()};
    }
    // Every faulty line, each as the host refuses it; the rest is checked.
    bbshost::SettingsFile settings;
    for (const bbshost::BoardError& fault : everyParseError(*text, [&](std::string_view t) {
             settings = {};
             return bbshost::parseSettings(t, fileName, settings);
         })) {
        findings.push_back(fromBoardError(fault));
    }
    std::vector<bbshost::IniLine> lines;
    if (bbshost::splitIniLines(*text, fileName, lines) ||
        bbshost::parseSettings(*text, fileName, settings)) {
        return {defaultSettings()};  // a fault no line can be blamed for
    }
    SettingsRead read{checkSettings(settings, lines, fileName, findings),
                      lineOfSetting(lines, "SETLEVEL")};
    checkSettingSense(&settings, lines, read.effective, fileName, findings);
    checkDialDelay(lines, read.effective, boardSpeed(speed, &settings), fileName, findings);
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

// Gives the callers as read, for the checks that need them all.
std::vector<Caller> checkUsersFile(const fs::path& board, const std::string& module,
                                   const SettingsRead& settingsRead, Findings& findings) {
    const ringcheck::ModuleSettings& settings = settingsRead.effective;
    const std::string fileName = "users.ini";
    std::vector<Caller> callers;
    std::error_code error;
    if (!fs::exists(board / fileName, error)) {
        findings.push_back({fileName, 0, "is missing: the host cannot start a session"});
        return callers;
    }
    std::optional<std::string> text = readFile(board / fileName);
    if (!text) {
        findings.push_back({fileName, 0, "cannot be read"});
        return callers;
    }
    // Every faulty line, each as the host refuses it; the other records are
    // checked as well.
    bbshost::UsersFile users;
    for (const bbshost::BoardError& fault : everyParseError(*text, [&](std::string_view t) {
             users = {};
             return bbshost::parseUsers(t, fileName, users);
         })) {
        findings.push_back(fromBoardError(fault));
    }
    if (bbshost::parseUsers(*text, fileName, users)) {
        return callers;  // a fault no line can be blamed for
    }
    char dialerName[sizeof ringcheck::ModuleState::dialerName];
    ringcheck::composeDialerName(dialerName, sizeof dialerName, module.c_str());
    // Sections come in file order both ways: the n-th section line is the
    // n-th record.
    std::vector<bbshost::IniLine> lines;
    bbshost::splitIniLines(*text, fileName, lines);
    std::size_t section = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != bbshost::IniLine::Kind::kSection) {
            continue;
        }
        if (section >= users.sections.size()) {
            break;
        }
        const int recordNo = users.sections[section++].recordNo;
        ringcheck::UserRecord record;
        if (!bbshost::findUser(users, recordNo, record)) {
            continue;
        }
        int voiceLine = lines[i].number;
        int dataLine = lines[i].number;
        int levelLine = lines[i].number;
        for (std::size_t j = i + 1;
             j < lines.size() && lines[j].kind != bbshost::IniLine::Kind::kSection; ++j) {
            if (lines[j].kind != bbshost::IniLine::Kind::kKeyValue) {
                continue;
            }
            if (bbshost::sameNameIgnoringCase(lines[j].name, "voice")) {
                voiceLine = lines[j].number;
            } else if (bbshost::sameNameIgnoringCase(lines[j].name, "data")) {
                dataLine = lines[j].number;
            } else if (bbshost::sameNameIgnoringCase(lines[j].name, "level")) {
                levelLine = lines[j].number;
            }
        }
        checkNumber(dialerName, record.voiceNumber, "voice", recordNo, voiceLine, settings,
                    fileName, findings);
        checkNumber(dialerName, record.dataNumber, "data", recordNo, dataLine, settings, fileName,
                    findings);
        callers.push_back({recordNo, voiceLine, dataLine, levelLine, record});
    }
    checkCallers(callers, settings, fileName, "settings.ini", settingsRead.setLevelLine, findings);
    return callers;
}

}  // namespace

Findings findBoardProblems(const std::string& boardDir, const char* module, const char* arg,
                           const DoorOptions* door, const std::vector<std::string>* moduleFolders,
                           std::optional<long> speed) {
    Findings findings;
    const fs::path board = boardDir.empty() ? fs::path(".") : fs::path(boardDir);
    std::error_code error;
    if (!fs::is_directory(board, error)) {
        findings.push_back({boardDir, 0, "is not a folder"});
        return findings;
    }
    const std::string moduleName = module != nullptr ? module : ringcheck::kExpectedModuleName;
    if (moduleFolders != nullptr) {
        checkModuleFile(moduleName, *moduleFolders, findings);
    }
    const std::optional<std::string> textFile =
        checkTextDataFile(board, arg != nullptr ? arg : ringcheck::kDefaultTextFileName, findings);
    const SettingsRead settings =
        checkSettingsFile(board, door != nullptr ? door->speed : speed, findings);
    if (door != nullptr) {
        checkDoor(board, *door, settings.effective, findings);
        return findings;
    }
    const std::vector<Caller> callers = checkUsersFile(board, moduleName, settings, findings);
    ringcheck::TextFile file;
    if (textFile && file.open(ringcheck::platformFileAccess(), textFile->c_str())) {
        checkScreenWidths(file, fs::path(*textFile).filename().string(), callers, findings);
        file.close();
    }
    return findings;
}

int checkBoard(const std::string& boardDir, const char* module, const char* arg,
               std::ostream& report, const DoorOptions* door,
               const std::vector<std::string>* moduleFolders, std::optional<long> speed) {
    const Findings findings = findBoardProblems(boardDir, module, arg, door, moduleFolders, speed);
    for (const Finding& finding : findings) {
        report << formatFinding(finding) << "\n";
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

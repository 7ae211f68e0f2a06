/*
 * Looks through a board folder and collects findings on its text data file, settings.ini and
 * users.ini. findBoardProblems runs the three checks in that order, and each appends to one shared
 * list, so trouble in one file does not keep the next from being checked. The settings must come
 * before the users, because they decide which part of a stored number is dialled and how long the
 * dialer command gets. checkBoard prints the list and turns it into a result of 0 or 1.
 */
#include "host/board_check/board_check.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/board_check/dial_command_check.h"
#include "host/board_check/settings_check.h"
#include "host/board_check/text_file_check.h"
#include "host/ini_text.h"
#include "host/settings_file.h"
#include "host/users_file.h"

namespace boardcheck {

namespace {

namespace fs = std::filesystem;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return bbshost::sameNameIgnoringCase(a, b);
}

// The file the module opens for `name` from the board folder: the exact
// name, else the one entry of its folder that matches without regard to
// case (two or more count as none).  Empty when there is none.
std::optional<fs::path> findTextFile(const fs::path& board, const std::string& name) {
    // An absolute `name` replaces the board folder here, as std::filesystem joins paths, and a
    // folder part in `name` moves the search below into that folder.
    const fs::path wanted = board / name;
    std::error_code error;
    if (fs::is_regular_file(wanted, error)) {
        return wanted;
    }
    // The module looks for other letter case only when the exact name is
    // not there at all: a folder or a device under it ends the search.
    if (fs::exists(wanted, error)) {
        return std::nullopt;
    }
    const fs::path folder = wanted.parent_path();
    const std::string base = wanted.filename().string();
    std::optional<fs::path> found;
    int matches = 0;
    // With the error_code forms a folder that cannot be listed does not throw: the loop ends, and
    // the matches found so far decide.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Folders are passed over, so one that differs from the file only in letter case does not
        // make the name ambiguous.
        if (!it->is_directory(error) && sameIgnoringCase(it->path().filename().string(), base)) {
            found = it->path();
            ++matches;
        }
    }
    // The count is tested first because `found` is empty when nothing matched and must not be
    // dereferenced then. A single match that is no regular file, such as a device, is turned down
    // too.
    if (matches != 1 || !fs::is_regular_file(*found, error)) {
        return std::nullopt;
    }
    return found;
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const fs::path& path) {
    // Binary mode hands the line ends to the parsers as written, also where the platform would
    // translate them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The place goes into the finding's own fields; the detail, made printable, follows the problem's
// text in parentheses, which are left out when there is none.
Finding fromBoardError(const bbshost::BoardError& error) {
    std::string text = bbshost::boardProblemText(error.problem);
    if (!error.detail.empty()) {
        text += " (" + printable(error.detail) + ")";
    }
    return {error.file, error.line, text};
}

// The name's length is tested before the disk is touched, so a name that is too long is reported
// as such even when the file exists. The length is that of `name` as given, any folder part
// included.
void checkTextDataFile(const fs::path& board, const std::string& name, Findings& findings) {
    if (name.size() > kTextFileNameChars) {
        findings.push_back({name, 0,
                            "the module takes text data file names of at most 19 characters "
                            "and would not open this one"});
        return;
    }
    const std::optional<fs::path> path = findTextFile(board, name);
    if (!path) {
        findings.push_back({name, 0,
                            "the text data file is not in the board folder (or more than one "
                            "file has this name in other letter case): the module stops at "
                            "start-up"});
        return;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        findings.push_back({path->filename().string(), 0, "cannot be read"});
        return;
    }
    // Findings carry the file's name as it is on disk, whose letter case may differ from `name`.
    checkTextFile(in, path->filename().string(), findings);
}

// Whatever happens to the file, the caller gets settings to work with: a missing, unreadable or
// faulty one yields the defaults, so that the users' numbers can still be measured. Only the
// missing file gives no finding.
EffectiveSettings checkSettingsFile(const fs::path& board, Findings& findings) {
    const std::string fileName = "settings.ini";
    std::error_code error;
    if (!fs::exists(board / fileName, error)) {
        return defaultSettings();  // the host then has no settings: all defaults
    }
    const std::optional<std::string> text = readFile(board / fileName);
    if (!text) {
        findings.push_back({fileName, 0, "cannot be read"});
        return defaultSettings();
    }
    bbshost::SettingsFile settings;
    if (auto parseError = bbshost::parseSettings(*text, fileName, settings)) {
        findings.push_back(fromBoardError(*parseError));
        return defaultSettings();
    }
    // The text is split a second time because checkSettings takes the single lines besides the
    // parsed settings.
    std::vector<bbshost::IniLine> lines;
    bbshost::splitIniLines(*text, fileName, lines);
    return checkSettings(settings, lines, fileName, findings);
}

void checkNumber(const std::string& module, const std::string& stored, const char* which,
                 int recordNo, int line, const EffectiveSettings& settings,
                 const std::string& fileName, Findings& findings) {
    const std::optional<std::string> number = numberToDial(stored, settings);
    if (!number) {
        return;
    }
    const std::size_t length = dialerCommandLength(module, *number, settings);
    // A command that fills the room exactly is accepted. With module "zunk" and default settings
    // it takes 56 characters besides the number, so 23 digits make 79 and pass, while 24 make 80
    // and give a finding.
    if (length > kDialerCommandRoom) {
        findings.push_back({fileName, line,
                            "user " + std::to_string(recordNo) + ": the dialer command for the " +
                                which + " number would be " + std::to_string(length) +
                                " characters; the module has room for 79 and would not dial"});
    }
}

// Unlike settings.ini, a missing users.ini is a finding. A parse error ends the check with that
// one finding, since parseUsers leaves no records behind on a fault.
void checkUsersFile(const fs::path& board, const std::string& module,
                    const EffectiveSettings& settings, Findings& findings) {
    const std::string fileName = "users.ini";
    std::error_code error;
    if (!fs::exists(board / fileName, error)) {
        findings.push_back({fileName, 0, "is missing: the host cannot start a session"});
        return;
    }
    const std::optional<std::string> text = readFile(board / fileName);
    if (!text) {
        findings.push_back({fileName, 0, "cannot be read"});
        return;
    }
    bbshost::UsersFile users;
    if (auto parseError = bbshost::parseUsers(*text, fileName, users)) {
        findings.push_back(fromBoardError(*parseError));
        return;
    }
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
        // The index moves on before the lookup, so a record skipped below does not shift the
        // pairing of later section lines.
        const int recordNo = users.sections[section++].recordNo;
        ringcheck::UserRecord record;
        if (!bbshost::findUser(users, recordNo, record)) {
            continue;
        }
        // Both start at the section line and move to the key's own line when there is one. An
        // absent key reads as an empty number, which is not dialled and so gives no finding.
        int voiceLine = lines[i].number;
        int dataLine = lines[i].number;
        for (std::size_t j = i + 1;
             j < lines.size() && lines[j].kind != bbshost::IniLine::Kind::kSection; ++j) {
            if (lines[j].kind != bbshost::IniLine::Kind::kKeyValue) {
                continue;
            }
            if (bbshost::sameNameIgnoringCase(lines[j].name, "voice")) {
                voiceLine = lines[j].number;
            } else if (bbshost::sameNameIgnoringCase(lines[j].name, "data")) {
                dataLine = lines[j].number;
            }
        }
        // The two numbers are measured separately, so one record can give two findings.
        checkNumber(module, record.voiceNumber, "voice", recordNo, voiceLine, settings, fileName,
                    findings);
        checkNumber(module, record.dataNumber, "data", recordNo, dataLine, settings, fileName,
                    findings);
    }
}

}  // namespace

Findings findBoardProblems(const std::string& boardDir, const char* module, const char* arg) {
    Findings findings;
    // An empty `boardDir` means the current folder; an empty path would fail the folder test
    // below.
    const fs::path board = boardDir.empty() ? fs::path(".") : fs::path(boardDir);
    std::error_code error;
    if (!fs::is_directory(board, error)) {
        findings.push_back({boardDir, 0, "is not a folder"});
        return findings;
    }
    // Only null selects a default, here and for `arg`; an empty string is taken as given.
    const std::string moduleName = module != nullptr ? module : kDefaultModule;
    checkTextDataFile(board, arg != nullptr ? arg : kDefaultTextFile, findings);
    const EffectiveSettings settings = checkSettingsFile(board, findings);
    checkUsersFile(board, moduleName, settings, findings);
    return findings;
}

// Prints the findings in the order the checks made them, then a closing line with their number.
// Returns 0 only when there are none, otherwise 1, however many there are.
int checkBoard(const std::string& boardDir, const char* module, const char* arg,
               std::ostream& report) {
    const Findings findings = findBoardProblems(boardDir, module, arg);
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

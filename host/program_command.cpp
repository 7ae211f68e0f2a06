/*
 * Turns a menu command line into words and finds the executable for a name. splitMenuCommand
 * strips option codes, fills in port and speed, and splits on blanks and tabs without any quoting.
 * findProgram asks a FileProbe about candidate paths through tryPlace, so the search itself does
 * not touch the file system; its folder list has the form splitSearchPath produces. An empty
 * result from either means there is nothing to run.
 */
#include "host/program_command.h"

#include <sys/stat.h>
#include <unistd.h>

namespace bbshost {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string replaceAll(std::string text, std::string_view what, const std::string& with) {
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // Continues after the inserted text, so a replacement that contains the pattern is not
        // replaced again.
        at += with.size();
    }
    return text;
}

bool endsWithExe(const std::string& name) {
    if (name.size() <= 4) {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return tail == ".exe";
}

// The exact name goes first: with both tool.exe and tool present, asking for tool.exe gives
// tool.exe.
std::optional<std::string> tryPlace(const std::string& path, FileProbe& probe) {
    if (probe.isExecutableFile(path)) {
        return path;
    }
    if (endsWithExe(path)) {
        std::string bare = path.substr(0, path.size() - 4);
        if (probe.isExecutableFile(bare)) {
            return bare;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> splitMenuCommand(std::string_view data, int port, long speed,
                                          std::string* optionCodes) {
    size_t start = 0;
    // Only leading pairs count as codes, so "*N*Hprog *P" loses "*N*H" and keeps "*P"; a "*P" at
    // the very front would be taken as a code.
    while (start + 1 < data.size() && data[start] == '*' && isLetter(data[start + 1])) {
        start += 2;
    }
    if (optionCodes != nullptr) {
        *optionCodes = std::string(data.substr(0, start));
    }
    std::string command(data.substr(start));
    command = replaceAll(command, "*P", std::to_string(port));
    command = replaceAll(command, "*B", std::to_string(speed));
    std::vector<std::string> words;
    std::string word;
    for (char c : command) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool PosixFileProbe::isExecutableFile(const std::string& path) {
    // Directories can carry the execute bit as well, hence the regular file test.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> findProgram(const std::string& name,
                                       const std::vector<std::string>& folders, FileProbe& probe) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return tryPlace(name, probe);
    }
    for (const std::string& folder : folders) {
        std::string base = folder.empty() ? "." : folder;
        if (base.back() != '/') {
            base += '/';
        }
        if (auto found = tryPlace(base + name, probe)) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<std::string> splitSearchPath(std::string_view path) {
    std::vector<std::string> folders;
    size_t start = 0;
    for (;;) {
        size_t colon = path.find(':', start);
        std::string_view entry = path.substr(
            start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        folders.emplace_back(entry.empty() ? "." : std::string(entry));
        // The last entry is stored before leaving, so "/a:" gives "/a" and ".".
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    return folders;
}

}  // namespace bbshost

/*
 * Turns a command text into a list of words, and a program name into the path of an executable
 * file. The two halves share no state: splitMenuCommand works on text alone, while findProgram
 * sees the disk only through the FileProbe it is given, so tests can put a fake in its place.
 * findProgram builds the list of places, each ending in "/", and hands them one by one to
 * tryPlace, which falls back on findIgnoringCase. A PlaceResult with neither a path nor the
 * ambiguous mark sends the search on to the next place.
 */
#include "host/programs/program_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "host/files/folder_names.h"
#include "host/text/ascii_case.h"

namespace bbshost {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// `what` must not be empty, as it would be found at every position. The search goes on behind the
// inserted text, so that text is not itself replaced.
std::string replaceAll(std::string text, std::string_view what, const std::string& with) {
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        at += with.size();
    }
    return text;
}

bool endsWithExe(const std::string& name) {
    // A name that is just ".exe" does not count, so the name without its extension is never empty.
    if (name.size() <= 4) {
        return false;
    }
    return sameNameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".exe");
}

// Where a search ends in one place: a file, nothing, or two that fit.
struct PlaceResult {
    std::optional<std::string> path;
    bool ambiguous = false;
    std::string refusal;
};

// The one executable in `base` (ending in "/") whose name is `name` in
// other letter case; more than one is ambiguous.
PlaceResult findIgnoringCase(const std::string& base, const std::string& name,
                             const std::vector<std::string>& entries, FileProbe& probe) {
    std::vector<std::string> fits;
    // Files that cannot be executed drop out before the count, so they cannot make a name
    // ambiguous.
    for (const std::string& entry : namesIgnoringCase(entries, name)) {
        if (probe.isExecutableFile(base + entry)) {
            fits.push_back(base + entry);
        }
    }
    PlaceResult result;
    if (fits.size() == 1) {
        result.path = fits[0];
    } else if (fits.size() > 1) {
        result.ambiguous = true;
        result.refusal = "in " + base + " " + std::to_string(fits.size()) + " files are " + name +
                         " in other letter case (" + fits[0] + ", " + fits[1] + ")";
    }
    return result;
}

// The folder is listed only after both exact names have failed. "ZUNKx.exe" tries "ZUNKx.exe",
// then "ZUNKx", then either in other letter case, the longer first.
PlaceResult tryPlace(const std::string& base, const std::string& name, FileProbe& probe) {
    PlaceResult result;
    const bool dosName = endsWithExe(name);
    const std::string bare = dosName ? name.substr(0, name.size() - 4) : "";
    if (probe.isExecutableFile(base + name)) {
        result.path = base + name;
        return result;
    }
    if (dosName && probe.isExecutableFile(base + bare)) {
        result.path = base + bare;
        return result;
    }
    const std::vector<std::string> entries = probe.entries(base);
    result = findIgnoringCase(base, name, entries, probe);
    // An ambiguous full name ends it here; a second search would overwrite its refusal.
    if (!result.path && !result.ambiguous && dosName) {
        result = findIgnoringCase(base, bare, entries, probe);
    }
    return result;
}

}  // namespace

const std::string* dialledNumber(const std::vector<std::string>& words) {
    // Points into `words`, so it is good only while that vector lives unchanged.
    return words.size() > 3 ? &words[3] : nullptr;
}

std::vector<std::string> splitMenuCommand(std::string_view data, int port, long speed,
                                          std::string* optionCodes) {
    size_t start = 0;
    // A "*P" or "*B" at the very front is taken as an option code too, not replaced.
    while (start + 1 < data.size() && data[start] == '*' && isLetter(data[start + 1])) {
        start += 2;
    }
    if (optionCodes != nullptr) {
        *optionCodes = std::string(data.substr(0, start));
    }
    std::string command(data.substr(start));
    // Replacing comes before splitting, so a "*P" inside a word works; the digits put in add no
    // blanks or "*".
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
    struct stat info {};
    // The file type is checked because access(X_OK) also succeeds on a folder that may be entered.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> PosixFileProbe::entries(const std::string& folder) {
    return folderEntries(folder);
}

std::string joinWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

Result<std::string> findProgram(const std::string& name, const std::vector<std::string>& folders,
                                FileProbe& probe) {
    const Fault notFound{kProgramNotFound};
    if (name.empty()) {
        return notFound;
    }
    std::vector<std::string> places;
    std::string file = name;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        places.push_back(name.substr(0, slash + 1));
        file = name.substr(slash + 1);
    } else {
        for (const std::string& folder : folders) {
            std::string base = folder.empty() ? "." : folder;
            if (base.back() != '/') {
                base += '/';
            }
            places.push_back(base);
        }
    }
    // A name ending in "/" leaves no file to look for.
    if (file.empty()) {
        return notFound;
    }
    for (const std::string& base : places) {
        PlaceResult result = tryPlace(base, file, probe);
        if (result.path) {
            return *result.path;
        }
        if (result.ambiguous) {
            return Fault{result.refusal};
        }
    }
    return notFound;
}

std::vector<std::string> splitSearchPath(std::string_view path) {
    std::vector<std::string> folders;
    size_t start = 0;
    for (;;) {
        size_t colon = path.find(':', start);
        std::string_view entry = path.substr(
            start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        folders.emplace_back(entry.empty() ? "." : std::string(entry));
        // Tested after the entry is added, so "/a:" gives "/a" and ".".
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    return folders;
}

}  // namespace bbshost

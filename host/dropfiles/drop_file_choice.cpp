#include "host/dropfiles/drop_file_choice.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "host/dropfiles/drop_file_read.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file's modification time in nanoseconds; 0 when it cannot be seen.
long long modifiedAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

DropFileKind kindOfName(const std::string& path) {
    const std::string name = baseName(path);
    const std::string_view tail = kDrop32FileName;
    return name.size() >= tail.size() &&
                   sameNameIgnoringCase(std::string_view(name).substr(name.size() - tail.size()),
                                        tail)
               ? DropFileKind::kDoor32Sys
               : DropFileKind::kDoorSys;
}

// `path` from the current folder, links not followed.
std::string absoluteName(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
}

// Reads the file `given` names, as the kind its name says.
Result<DropFile, DropFileError> readNamed(const std::string& given) {
    DropFile read;
    std::string bytes;
    if (auto status = readDropFile(given, read.path, bytes); !status) {
        return status.fault();
    }
    read.named = absoluteName(given);
    // By the name the package wrote; the path found may be a link's target.
    read.kind = kindOfName(given);
    DropFileStatus parsed =
        read.kind == DropFileKind::kDoor32Sys
            ? parseDoor32Sys(bytes, read.path, read.file, read.caller, read.facts)
            : parseDoorSys(bytes, read.path, read.file, read.caller);
    if (!parsed) {
        return parsed.fault();
    }
    if (read.facts.timeLeftNote) {
        read.notes.push_back(*read.facts.timeLeftNote);
    }
    return read;
}

// Names are compared without blanks around them and without letter case.
std::string_view withoutBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// DOOR.SYS names the caller once (line 10); DOOR32.SYS twice, the real name
// and the alias, and either may be the one DOOR.SYS holds.
std::vector<std::string_view> namesIn(const DropFile& file) {
    std::vector<std::string_view> names;
    if (file.kind == DropFileKind::kDoorSys) {
        names.push_back(withoutBlanks(file.caller.name));
    } else {
        for (int line : {k32RealNameLine, k32AliasLine}) {
            names.push_back(
                withoutBlanks(file.file.lines[static_cast<std::size_t>(line - 1)].text));
        }
    }
    return names;
}

bool sameCaller(const DropFile& one, const DropFile& other) {
    if (one.caller.userNumber != other.caller.userNumber) {
        return false;
    }
    for (std::string_view name : namesIn(one)) {
        for (std::string_view otherName : namesIn(other)) {
            if (!name.empty() && sameNameIgnoringCase(name, otherName)) {
                return true;
            }
        }
    }
    return false;
}

std::string whoIn(const DropFile& file) {
    return file.path + " user " + std::to_string(file.caller.userNumber) + " \"" +
           file.caller.name + "\"";
}

// The one of `names` (each an exact name, in sorted order) that this caller's
// session reads, by the rule above; `folder` is where they lie, for the
// refusal.
Result<DropFile, DropFileError> chooseAmong(const std::string& folder,
                                            const std::vector<std::string>& names) {
    std::vector<DropFile> read;
    for (const std::string& name : names) {
        auto named = readNamed(name);
        if (!named) {
            return named.fault();  // none decides when one cannot be read
        }
        DropFile file = std::move(named).value();
        const bool again = std::any_of(read.begin(), read.end(), [&](const DropFile& earlier) {
            return earlier.path == file.path;
        });
        if (!again) {
            read.push_back(std::move(file));
        }
    }
    for (std::size_t one = 0; one < read.size(); ++one) {
        for (std::size_t other = one + 1; other < read.size(); ++other) {
            if (sameCaller(read[one], read[other])) {
                continue;
            }
            // Appended piece by piece: GCC 12 at -O3 warns falsely
            // (-Wrestrict) about a literal prepended to a temporary.
            std::string all = "(";
            for (std::size_t each = 0; each < read.size(); ++each) {
                all += each == 0 ? "" : "; ";
                all += whoIn(read[each]);
            }
            all += "): the door cannot tell which is this caller's";
            return DropFileError{folder, 0, DropFileProblem::kTwoCallers, "", all};
        }
    }
    std::size_t taken = 0;
    for (std::size_t each = 1; each < read.size(); ++each) {
        const long long time = modifiedAt(read[each].path);
        const long long best = modifiedAt(read[taken].path);
        const bool newer = time > best;
        const bool sameTimeButDoorSys = time == best && read[each].kind == DropFileKind::kDoorSys &&
                                        read[taken].kind == DropFileKind::kDoor32Sys;
        if (newer || sameTimeButDoorSys) {
            taken = each;
        }
    }
    DropFile& chosen = read[taken];
    if (read.size() > 1) {
        bool newerThanAll = true;
        std::string others;
        for (std::size_t each = 0; each < read.size(); ++each) {
            if (each == taken) {
                continue;
            }
            others += others.empty() ? "" : ", ";
            others += read[each].path;
            newerThanAll = newerThanAll && modifiedAt(chosen.path) > modifiedAt(read[each].path);
        }
        std::string note = "took ";
        note += chosen.path;
        note += newerThanAll ? ", newer than " : ", not older than ";
        note += others;
        note += read.size() > 2 ? ", which name the same caller" : ", which names the same caller";
        chosen.notes.push_back(note);
    }
    return std::move(chosen);
}

// A named file with the other kind of drop file beside it, newer and
// naming another caller, is an earlier caller's file: a package that writes
// only DOOR32.SYS (Mystic's D3) leaves the DOOR.SYS an earlier DG door
// wrote in the same folder, and an entry that names DOOR.SYS would read it.
// The newer file decides; a newer one that cannot be read leaves no way to
// tell, so that refuses too.  An older file beside, or a newer one that
// names the same caller, changes nothing but a note.
DropFileStatus refuseOlderThanOtherCaller(DropFile& named) {
    // Beside the file as the package named it, not a link's target.
    const std::string& where = named.named.empty() ? named.path : named.named;
    const std::size_t slash = where.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : where.substr(0, slash + 1);
    const char* otherName = named.kind == DropFileKind::kDoorSys ? kDrop32FileName : kDropFileName;
    const std::vector<std::string> others = namesIgnoringCase(folderEntries(folder), otherName);
    if (others.size() != 1) {
        return {};  // none, or several: no one file stands beside it
    }
    const std::string otherPath = folder + others.front();
    if (modifiedAt(otherPath) <= modifiedAt(named.path)) {
        return {};
    }
    auto read = readNamed(otherPath);
    if (!read) {
        std::string why = "(";
        why += named.path;
        why += " is older than ";
        why += otherPath;
        why += ", which cannot be read: ";
        why += describeDropFileError(read.fault());
        why += "): the door cannot tell whether the named file is this caller's";
        return DropFileError{folder, 0, DropFileProblem::kTwoCallers, "", why};
    }
    const DropFile& other = *read;
    const bool same = sameCaller(named, other);
    if (!same) {
        std::string both = "(";
        both += whoIn(named);
        both += ", named, is older than ";
        both += whoIn(other);
        both += "): an earlier caller's drop file; name the file this package writes";
        return DropFileError{folder, 0, DropFileProblem::kTwoCallers, "", both};
    }
    std::string note = "took ";
    note += named.path;
    note += " as named; the newer ";
    note += otherPath;
    note += " beside it names the same caller";
    named.notes.push_back(note);
    return {};
}

}  // namespace

Result<DropFile, DropFileError> loadDropFileFrom(const std::string& given) {
    std::string folder;
    std::vector<std::string> names;
    if (isFolder(given)) {
        folder = given + (given.back() == '/' ? "" : "/");
        const std::vector<std::string> entries = folderEntries(folder);
        for (const char* kind : {kDropFileName, kDrop32FileName}) {
            for (const std::string& name : namesIgnoringCase(entries, kind)) {
                names.push_back(folder + name);
            }
        }
    } else {
        const std::size_t slash = given.rfind('/');
        folder = slash == std::string::npos ? "" : given.substr(0, slash + 1);
        for (const std::string& name : namesIgnoringCase(folderEntries(folder), baseName(given))) {
            names.push_back(folder + name);
        }
    }
    // One, or none (the reader names what was looked for), or a folder
    // that cannot be listed: the reader's own rule.
    auto chosen = names.size() < 2 ? readNamed(names.empty() ? given : names.front())
                                   : chooseAmong(folder.empty() ? "./" : folder, names);
    if (!chosen) {
        return chosen;
    }
    // A named file is also held against the other kind beside it.
    if (!isFolder(given)) {
        if (DropFileStatus beside = refuseOlderThanOtherCaller(*chosen); !beside) {
            return beside.fault();
        }
    }
    return chosen;
}

}  // namespace bbshost::door

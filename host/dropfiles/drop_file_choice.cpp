#include "host/dropfiles/drop_file_choice.h"

#include <sys/stat.h>

#include "host/dropfiles/drop_file_read.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

// Reads the file `given` names, as the kind its name says.
std::optional<DropFileError> readNamed(const std::string& given, DropFile& dropFile) {
    DropFile read;
    std::string bytes;
    if (auto error = readDropFile(given, read.path, bytes)) {
        return error;
    }
    // By the name the package wrote; the path found may be a link's target.
    read.kind = kindOfName(given);
    std::optional<DropFileError> error =
        read.kind == DropFileKind::kDoor32Sys
            ? parseDoor32Sys(bytes, read.path, read.file, read.caller, read.facts)
            : parseDoorSys(bytes, read.path, read.file, read.caller);
    if (error) {
        return error;
    }
    if (read.facts.timeLeftNote) {
        read.notes.push_back(*read.facts.timeLeftNote);
    }
    dropFile = std::move(read);
    return std::nullopt;
}

// DOOR.SYS names the caller once (line 10); DOOR32.SYS twice, the real name
// and the alias, and either may be the one DOOR.SYS holds.
// Names are compared without blanks around them and without letter case.
std::string_view withoutBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameCaller(const DropFile& doorSys, const DropFile& door32) {
    if (doorSys.caller.userNumber != door32.caller.userNumber) {
        return false;
    }
    const std::string_view name = withoutBlanks(doorSys.caller.name);
    for (int line : {k32RealNameLine, k32AliasLine}) {
        const std::string_view other =
            withoutBlanks(door32.file.lines[static_cast<std::size_t>(line - 1)].text);
        if (!other.empty() && sameNameIgnoringCase(other, name)) {
            return true;
        }
    }
    return false;
}

std::string whoIn(const DropFile& file) {
    return file.path + " user " + std::to_string(file.caller.userNumber) + " \"" +
           file.caller.name + "\"";
}

// A named file with the other kind of drop file beside it, newer and
// naming another caller, is an earlier caller's file: a package that writes
// only DOOR32.SYS (Mystic's D3) leaves the DOOR.SYS an earlier DG door
// wrote in the same folder, and an entry that names DOOR.SYS would read it.
// The newer file decides; a newer one that cannot be read leaves no way to
// tell, so that refuses too.  An older file beside, or a newer one that
// names the same caller, changes nothing but a note.
std::optional<DropFileError> refuseOlderThanOtherCaller(DropFile& named) {
    const std::size_t slash = named.path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : named.path.substr(0, slash + 1);
    const char* otherName = named.kind == DropFileKind::kDoorSys ? kDrop32FileName : kDropFileName;
    const std::vector<std::string> others = namesIgnoringCase(folderEntries(folder), otherName);
    if (others.size() != 1) {
        return std::nullopt;  // none, or several: no one file stands beside it
    }
    const std::string otherPath = folder + others.front();
    if (modifiedAt(otherPath) <= modifiedAt(named.path)) {
        return std::nullopt;
    }
    DropFile other;
    if (auto error = readNamed(otherPath, other)) {
        std::string why = "(";
        why += named.path;
        why += " is older than ";
        why += otherPath;
        why += ", which cannot be read: ";
        why += describeDropFileError(*error);
        why += "): the door cannot tell whether the named file is this caller's";
        return DropFileError{folder, 0, DropFileProblem::kTwoCallers, "", why};
    }
    const bool same =
        named.kind == DropFileKind::kDoorSys ? sameCaller(named, other) : sameCaller(other, named);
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
    return std::nullopt;
}

}  // namespace

std::optional<DropFileError> loadDropFileFrom(const std::string& given, DropFile& dropFile) {
    if (!isFolder(given)) {
        DropFile named;
        if (auto error = readNamed(given, named)) {
            return error;
        }
        if (auto error = refuseOlderThanOtherCaller(named)) {
            return error;
        }
        dropFile = std::move(named);
        return std::nullopt;
    }
    const std::string folder = given + (given.back() == '/' ? "" : "/");
    const std::vector<std::string> entries = folderEntries(folder);
    const bool has32 = !namesIgnoringCase(entries, kDrop32FileName).empty();
    const bool hasSys = !namesIgnoringCase(entries, kDropFileName).empty();
    if (!has32) {
        return readNamed(given, dropFile);  // the folder means its DOOR.SYS
    }
    if (!hasSys) {
        return readNamed(folder + kDrop32FileName, dropFile);
    }
    DropFile doorSys;
    DropFile door32;
    if (auto error = readNamed(folder + kDropFileName, doorSys)) {
        return error;
    }
    if (auto error = readNamed(folder + kDrop32FileName, door32)) {
        return error;
    }
    if (!sameCaller(doorSys, door32)) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
        // about a literal prepended to a temporary.
        std::string both = "(";
        both += whoIn(doorSys);
        both += "; ";
        both += whoIn(door32);
        both += "): the door cannot tell which is this caller's";
        return DropFileError{folder, 0, DropFileProblem::kTwoCallers, "", both};
    }
    const bool newer32 = modifiedAt(door32.path) > modifiedAt(doorSys.path);
    DropFile& taken = newer32 ? door32 : doorSys;
    const DropFile& left = newer32 ? doorSys : door32;
    std::string note = "took ";
    note += taken.path;
    note += newer32 ? ", newer than " : ", not older than ";
    note += left.path;
    note += ", which names the same caller";
    taken.notes.push_back(note);
    dropFile = std::move(taken);
    return std::nullopt;
}

}  // namespace bbshost::door

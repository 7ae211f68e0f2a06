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
Result<DropFile, DropFileError> readNamed(const std::string& given) {
    DropFile read;
    std::string bytes;
    if (auto status = readDropFile(given, read.path, bytes); !status) {
        return status.fault();
    }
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

}  // namespace

Result<DropFile, DropFileError> loadDropFileFrom(const std::string& given) {
    if (!isFolder(given)) {
        return readNamed(given);
    }
    const std::string folder = given + (given.back() == '/' ? "" : "/");
    const std::vector<std::string> entries = folderEntries(folder);
    const bool has32 = !namesIgnoringCase(entries, kDrop32FileName).empty();
    const bool hasSys = !namesIgnoringCase(entries, kDropFileName).empty();
    if (!has32) {
        return readNamed(given);  // the folder means its DOOR.SYS
    }
    if (!hasSys) {
        return readNamed(folder + kDrop32FileName);
    }
    auto doorSysRead = readNamed(folder + kDropFileName);
    if (!doorSysRead) {
        return doorSysRead.fault();
    }
    auto door32Read = readNamed(folder + kDrop32FileName);
    if (!door32Read) {
        return door32Read.fault();
    }
    DropFile& doorSys = *doorSysRead;
    DropFile& door32 = *door32Read;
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
    return std::move(taken);
}

}  // namespace bbshost::door

/*
 * Turns the name it is given into a path and reads the file there. A folder first gets
 * kDropFileName added. The exact name is tried next, and only if it does not exist is its folder
 * searched for a single match in another letter case. `found` and `bytes` are set at the very end,
 * so a refusal leaves both as the caller passed them.
 */
#include "host/door/drop_file_read.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/door/door_sys.h"
#include "host/files/file_io.h"
#include "host/files/folder_names.h"

namespace bbshost::door {

namespace {

DropFileError errorOf(const std::string& file, DropFileProblem problem, int error = 0) {
    return DropFileError{file, 0, problem, "",
                         error == 0 ? "" : std::string("(") + std::strerror(error) + ")"};
}

}  // namespace

std::optional<DropFileError> readDropFile(const std::string& given, std::string& found,
                                          std::string& bytes) {
    std::string path = given;
    struct stat info {};
    // A failed stat is no refusal here: the name may still exist in another letter case, which the
    // search below settles.
    if (::stat(given.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // A package's node folder (Synchronet's %n, with its trailing slash).
        path = given + (given.back() == '/' ? "" : "/") + kDropFileName;
    }
    const std::string named = path;
    const ReadLimits limits{kMaxDropFileBytes, true};
    std::string text;
    int error = readWholeFile(path, text, limits);
    if (error == ENOENT) {
        // "/bbs/node3/DOOR.SYS" splits into "/bbs/node3/", slash kept, and "DOOR.SYS". A bare name
        // is looked for in ".", which is then left out of the path.
        size_t slash = named.rfind('/');
        std::string folder = slash == std::string::npos ? "." : named.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? named : named.substr(slash + 1);
        std::vector<std::string> matches = namesIgnoringCase(folderEntries(folder), name);
        if (matches.empty()) {
            return errorOf(named, DropFileProblem::kNotFound);
        }
        if (matches.size() > 1) {
            return errorOf(named, DropFileProblem::kAmbiguousName);
        }
        path = (slash == std::string::npos ? "" : folder) + matches[0];
        error = readWholeFile(path, text, limits);
    }
    // These two results, from the first read or the second, get problems of their own before the
    // rest goes to strerror as an errno value.
    if (error == kNotRegularFile) {
        return errorOf(path, DropFileProblem::kNotRegularFile);
    }
    if (error == kFileTooLarge) {
        return DropFileError{path, 0, DropFileProblem::kTooLarge, "",
                             "(more than " + std::to_string(kMaxDropFileBytes) + " bytes)"};
    }
    if (error != 0) {
        return errorOf(path, DropFileProblem::kCannotRead, error);
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return errorOf(path, DropFileProblem::kCannotRead, errno);
    }
    found = resolved;
    bytes = std::move(text);
    return std::nullopt;
}

}  // namespace bbshost::door

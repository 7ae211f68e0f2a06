#include "host/door/drop_file_read.h"

#include <limits.h>
#include <stdlib.h>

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
    const ReadLimits limits{kMaxDropFileBytes, true};
    std::string text;
    int error = readWholeFile(path, text, limits);
    if (error == ENOENT) {
        size_t slash = given.rfind('/');
        std::string folder = slash == std::string::npos ? "." : given.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
        std::vector<std::string> matches = namesIgnoringCase(folderEntries(folder), name);
        if (matches.empty()) {
            return errorOf(given, DropFileProblem::kNotFound);
        }
        if (matches.size() > 1) {
            return errorOf(given, DropFileProblem::kAmbiguousName);
        }
        path = (slash == std::string::npos ? "" : folder) + matches[0];
        error = readWholeFile(path, text, limits);
    }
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

#include "host/door/drop_file_read.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/door/door_sys.h"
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
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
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
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        return errorOf(path, DropFileProblem::kCannotRead, errno);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return errorOf(path, DropFileProblem::kNotRegularFile);
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            int error = errno;
            close(fd);
            return errorOf(path, DropFileProblem::kCannotRead, error);
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kMaxDropFileBytes) {
            close(fd);
            return DropFileError{path, 0, DropFileProblem::kTooLarge, "",
                                 "(more than " + std::to_string(kMaxDropFileBytes) + " bytes)"};
        }
    }
    close(fd);
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return errorOf(path, DropFileProblem::kCannotRead, errno);
    }
    found = resolved;
    bytes = std::move(text);
    return std::nullopt;
}

}  // namespace bbshost::door

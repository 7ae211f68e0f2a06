#include "host/door/hangup_now.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bbshost::door {

std::string nodeFolder(const char* environmentNode, const std::string& dropFilePath) {
    if (environmentNode != nullptr && environmentNode[0] != '\0') {
        std::string folder = environmentNode;
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return folder;
    }
    std::size_t slash = dropFilePath.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : dropFilePath.substr(0, slash);
}

FileStatus createHangupFile(const std::string& folder) {
    std::string path = folder + "/" + kHangupFileName;
    // O_NOFOLLOW: a link planted under that name cannot make the door
    // create or truncate a file elsewhere.
    // O_NONBLOCK: a FIFO of that name cannot stall the door's end.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        return FileError{errno};
    }
    close(fd);
    return {};
}

Result<bool, FileError> removeStaleHangupFile(const std::string& folder) {
    std::string path = folder + "/" + kHangupFileName;
    // Looked for first: on a read-only folder unlink says EROFS even for a
    // name that is not there.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? Result<bool, FileError>(false) : FileError{errno};
    }
    if (unlink(path.c_str()) == 0) {
        return true;
    }
    return errno == ENOENT ? Result<bool, FileError>(false) : FileError{errno};
}

}  // namespace bbshost::door

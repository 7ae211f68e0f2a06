/*
 * Remembers a drop file by device, inode and content, and later tells whether the same file still
 * stands at its path. identityNow takes the first two from stat and the bytes from its caller,
 * without comparing them to the disk. stillTheFileRead goes from cheap checks to dear ones and
 * reads the content last.
 */
#include "host/dropfiles/drop_file_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/files/file_io.h"

namespace bbshost::door {

DropFileIdentity identityNow(const std::string& path, std::string bytes) {
    DropFileIdentity identity;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // known stays false here, so stillTheFileRead refuses this identity even if a file appears
        // at the path later.
        return identity;
    }
    identity.known = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.bytes = std::move(bytes);
    return identity;
}

Status stillTheFileRead(const std::string& path, const DropFileIdentity& identity) {
    if (!identity.known) {
        return Fault{std::string("it could not be looked at after it was read or written")};
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return Fault{std::string("it is gone (") + std::strerror(errno) + ")"};
    }
    // A renamed-in file has another inode; one rewritten in place keeps it and is left to the size
    // and byte checks.
    if (info.st_dev != identity.device || info.st_ino != identity.inode) {
        return Fault{std::string("another file stands at its path")};
    }
    if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) != identity.bytes.size()) {
        return Fault{"its size changed from " + std::to_string(identity.bytes.size()) + " to " +
                     std::to_string(info.st_size) + " bytes"};
    }
    auto same = fileHolds(path, identity.bytes);
    if (!same) {
        return Fault{std::string("it cannot be read again (") + std::strerror(same.fault().code) +
                     ")"};
    }
    if (!*same) {
        return Fault{std::string("its content changed")};
    }
    return {};
}

}  // namespace bbshost::door

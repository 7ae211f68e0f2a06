// Linux file access for the text data file: plain open/read/lseek/close and
// a folder scan with getdents64 into a stack buffer, none of which touches
// the heap (fopen and opendir both would).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "module/ascii_case.h"
#include "module/file_access.h"

namespace ringcheck {
namespace {

// Room for a folder part and one folder entry's name.
constexpr int kPathSize = 4096;

// Opens `path` if it is a regular file; -1 otherwise.  O_NONBLOCK keeps a
// FIFO of that name from stalling the caller's session.
int openRegularFile(const char* path, int& error) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return -1;
    }
    error = 0;
    return fd;
}

// Finds in `folder` the one entry, other than a folder, whose name equals
// `base` without regard to case, and writes "folderPart" + its name into
// `path`.  False when none or more than one matches, or the folder cannot
// be read.
bool findUniqueCaseMatch(const char* folderPart, int folderLength, const char* base,
                         char (&path)[kPathSize]) {
    if (folderLength == 0) {
        path[0] = '.';
        path[1] = '\0';
    } else {
        std::memcpy(path, folderPart, static_cast<std::size_t>(folderLength));
        path[folderLength] = '\0';
    }
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    alignas(struct dirent64) char entries[4096];
    char found[256] = {};
    int matches = 0;
    for (;;) {
        const ssize_t got = ::getdents64(folder, entries, sizeof entries);
        if (got <= 0) {
            // A failing scan is trusted no further than an empty folder.
            if (got < 0) {
                matches = 0;
            }
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_type == DT_DIR || !equalIgnoringCase(entry->d_name, base)) {
                continue;
            }
            ++matches;
            const std::size_t length = ::strnlen(entry->d_name, sizeof found - 1);
            std::memcpy(found, entry->d_name, length);
            found[length] = '\0';
        }
    }
    ::close(folder);
    if (matches != 1) {
        return false;
    }
    const std::size_t nameLength = std::strlen(found);
    if (static_cast<std::size_t>(folderLength) + nameLength + 1 > sizeof path) {
        return false;
    }
    std::memcpy(path, folderPart, static_cast<std::size_t>(folderLength));
    std::memcpy(path + folderLength, found, nameLength + 1);
    return true;
}

// `name` when it is there, else the one match in other letter case; false
// when it is missing with no single match, or is there but no regular file.
bool resolveName(const char* name, char (&path)[kPathSize]) {
    struct stat info {};
    if (::stat(name, &info) == 0) {
        const std::size_t length = std::strlen(name);
        if (!S_ISREG(info.st_mode) || length >= sizeof path) {
            return false;
        }
        std::memcpy(path, name, length + 1);
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    // DOS names carry no case: look for the same name in other case.
    const char* slash = std::strrchr(name, '/');
    const char* base = slash == nullptr ? name : slash + 1;
    const int folderLength = static_cast<int>(base - name);
    if (*base == '\0' || folderLength >= kPathSize) {
        return false;
    }
    if (!findUniqueCaseMatch(name, folderLength, base, path)) {
        return false;
    }
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

class PosixFileAccess final : public FileAccess {
  public:
    int openForReading(const char* name) override {
        char path[kPathSize];
        if (!resolveName(name, path)) {
            return -1;
        }
        int error = 0;
        return openRegularFile(path, error);
    }

    int readSome(int handle, char* buffer, int size) override {
        for (;;) {
            const ssize_t got = ::read(handle, buffer, static_cast<std::size_t>(size));
            if (got >= 0 || errno != EINTR) {
                return static_cast<int>(got);
            }
        }
    }

    bool rewind(int handle) override { return ::lseek(handle, 0, SEEK_SET) == 0; }

    void close(int handle) override { ::close(handle); }
};

// Built before any run starts, so that no run ever constructs it.
PosixFileAccess posixFileAccess;

}  // namespace

FileAccess& platformFileAccess() {
    return posixFileAccess;
}

bool platformPathToOpen(const char* name, char* path, int size) {
    char resolved[kPathSize];
    if (!resolveName(name, resolved)) {
        return false;
    }
    const std::size_t length = std::strlen(resolved);
    if (size <= 0 || length >= static_cast<std::size_t>(size)) {
        return false;
    }
    std::memcpy(path, resolved, length + 1);
    return true;
}

}  // namespace ringcheck

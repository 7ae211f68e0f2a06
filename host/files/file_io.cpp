#include "host/files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "host/process/termination_signals.h"

namespace bbshost {

namespace {

// write() may take fewer bytes than asked: if 4 of 10 go out, the next round starts 4 further on
// with 6 left. A signal before any byte was written gives EINTR, which is retried.
int writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t done = write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return 0;
}

// "a/b/f" gives "a/b", "/f" gives "/" and a bare "f" gives ".", so the result can be opened as a
// folder in each case.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The one read loop: hands each piece of the open file to `take` until the
// end, a read error (its errno) or `take` saying stop (0).
int readPieces(int fd, const std::function<bool(std::string_view)>& take) {
    // Every piece given to `take` points into this buffer and is overwritten by the next read, so
    // `take` must copy what it wants to keep.
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0 || !take(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            return 0;
        }
    }
}

// Opens without waiting (O_NONBLOCK: a FIFO without a writer, a modem
// without carrier) and keeps the descriptor only for a regular file.  -1
// with `error` set otherwise.
int openRegular(const std::string& path, int flags, int& error, mode_t mode = 0644) {
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        error = errno;
        // A FIFO without a reader refuses a writer with ENXIO, a folder
        // with EISDIR: still no regular file, and the message says so.
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            error = kNotRegularFile;
        }
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = kNotRegularFile;
        return -1;
    }
    // Reads and writes of a regular file never wait anyway; the flag is
    // taken off so that nothing later sees EAGAIN.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::string fileErrorText(int error, std::size_t maxBytes) {
    if (error == kNotRegularFile) {
        return "not a regular file (a FIFO, a device or a folder)";
    }
    if (error == kFileTooLarge) {
        return maxBytes == SIZE_MAX ? std::string("too large")
                                    : "larger than " + std::to_string(maxBytes) + " bytes";
    }
    return std::strerror(error);
}

bool FileError::missing() const {
    return code == ENOENT;
}

Result<std::string, FileError> readWholeFile(const std::string& path, const ReadLimits& limits) {
    const auto fail = [&](int code) { return FileError{code, limits.maxBytes}; };
    int fd = -1;
    struct stat info {};
    bool known = false;
    if (limits.regularOnly) {
        int error = 0;
        fd = openRegular(path, O_RDONLY, error);
        if (fd < 0) {
            return fail(error);
        }
    } else {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return fail(errno);
        }
    }
    known = fstat(fd, &info) == 0;
    // Refused before a byte is read: a sparse file of terabytes is no wait.
    if (known && info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > limits.maxBytes) {
        close(fd);
        return fail(kFileTooLarge);
    }
    std::string result;
    if (known && info.st_size > 0 && static_cast<std::size_t>(info.st_size) <= limits.maxBytes) {
        result.reserve(static_cast<std::size_t>(info.st_size) + limits.room);
    }
    bool tooLarge = false;
    int error = readPieces(fd, [&](std::string_view piece) {
        if (piece.size() > limits.maxBytes - result.size()) {
            tooLarge = true;
            return false;
        }
        result.append(piece);
        return true;
    });
    close(fd);
    if (error != 0) {
        return fail(error);
    }
    if (tooLarge) {
        return fail(kFileTooLarge);
    }
    return result;
}

Result<bool, FileError> fileHolds(const std::string& path, std::string_view bytes) {
    int error = 0;
    int fd = openRegular(path, O_RDONLY, error);
    if (fd < 0) {
        return FileError{error};
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        int error = errno;
        close(fd);
        return FileError{error};
    }
    if (static_cast<std::size_t>(info.st_size) != bytes.size()) {
        close(fd);
        return false;
    }
    std::size_t at = 0;
    bool differs = false;
    error = readPieces(fd, [&](std::string_view piece) {
        // A file that grew while being read differs too.
        if (piece.size() > bytes.size() - at || piece != bytes.substr(at, piece.size())) {
            differs = true;
            return false;
        }
        at += piece.size();
        return true;
    });
    close(fd);
    if (error != 0) {
        return FileError{error};
    }
    return !differs && at == bytes.size();
}

FileStatus writeFileAtomically(const std::string& path, const std::string& text) {
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return FileError{errno};
    }
    int error = writeAll(fd, text.data(), text.size());
    // Keep the sysop's permissions on the file; a new file gets 0644.
    struct stat old {};
    mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (error == 0 && fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temp.c_str());
        return FileError{error};
    }
    // The rename itself reaches the disk only with its folder.
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

FileStatus appendToFile(const std::string& path, const std::string& text) {
    int error = 0;
    int fd = openRegular(path, O_WRONLY | O_CREAT | O_APPEND, error);
    if (fd < 0) {
        return FileError{error};
    }
    error = writeAll(fd, text.data(), text.size());
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        return FileError{error};
    }
    return {};
}

Result<FileLock, FileError> FileLock::take(const std::string& lockPath) {
    int error = 0;
    int fd = openRegular(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW, error);
    if (fd < 0) {
        return FileError{error};
    }
    // A termination signal ends the wait, also one that came before it:
    // the session ends rather than wait on for another session's lock.
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return FileLock(fd);
        }
        error = errno;
        if (error == EWOULDBLOCK) {
            error = pendingTerminationSignal() != 0 ? EINTR : flock(fd, LOCK_EX) == 0 ? 0 : errno;
            if (error == 0) {
                return FileLock(fd);
            }
        }
        if (error != EINTR || pendingTerminationSignal() != 0) {
            close(fd);
            return FileError{error};
        }
    }
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    // The lock file stays on disk: were it removed, a waiting session and a new one could lock two
    // different files under the same name.
    if (fd_ >= 0) {
        close(fd_);  // closing releases the lock
    }
}

}  // namespace bbshost

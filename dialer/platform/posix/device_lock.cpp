#include "dialer/platform/posix/device_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zunkx {

namespace {

constexpr int kLockTries = 3;

constexpr long kVanished = -1;
constexpr long kUnreadable = -2;
constexpr long kNotALock = -3;

// Reads the pid of an existing lock; kVanished when the file went meanwhile,
// kUnreadable (errno set) when it cannot be read. A lock we cannot read may
// well be alive: it is never taken for stale.
long readLockPid(const std::string& path) {
    // O_NONBLOCK: in a folder anyone may write to, a FIFO of the lock's
    // name would otherwise hold the open for ever.  Only a regular file is
    // a lock; anything else is refused as unreadable, never removed.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? kVanished : kUnreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNotALock;
    }
    char data[64];
    ssize_t n = ::read(fd, data, sizeof data);
    int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        errno = readErrno;
        return kUnreadable;
    }
    return pidInLockFile(data, static_cast<std::size_t>(n));
}

bool processLives(long pid) {
    // No process can have a pid beyond pid_t; such a lock is stale.
    if (pid <= 0 || pid > 0x7FFFFFFF) {
        return false;
    }
    // Signal 0 delivers nothing and only tests for the process. EPERM means it exists under
    // another user, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

bool isPseudoTerminal(const std::string& resolvedPath) {
    return resolvedPath.rfind("/dev/pts/", 0) == 0 || resolvedPath == "/dev/ptmx";
}

std::string lockTarget(const std::string& given, const std::string& resolved) {
    if (!isPseudoTerminal(resolved)) {
        return resolved;
    }
    if (given.rfind("/dev/", 0) == 0 && !isPseudoTerminal(given)) {
        return given;
    }
    return {};
}

std::vector<pid_t> ancestorsOf(pid_t pid) {
    constexpr int kDeepest = 256;  // a chain longer than this is no chain
    std::vector<pid_t> chain;
    while (static_cast<int>(chain.size()) < kDeepest) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::stringstream text;
        text << in.rdbuf();
        // "PID (COMMAND) STATE PPID ...": the command may hold blanks and
        // parentheses, so the fields are counted from the last ')'.
        const std::string stat = text.str();
        // "7 (a) b) S 5" cut here leaves " S 5", so the parent is 5. A stat file that cannot be
        // opened has no ')' and ends the chain.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            break;
        }
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long parent = 0;
        if (!(fields >> state >> parent) || parent <= 1) {
            break;
        }
        pid = static_cast<pid_t>(parent);
        chain.push_back(pid);
    }
    return chain;
}

std::string uucpLockName(const std::string& resolvedPath) {
    std::string name;
    if (resolvedPath.rfind("/dev/", 0) == 0) {
        // A slash left in the name would point into a sub-folder of the lock folder;
        // "/dev/serial/m0" becomes "serial_m0".
        name = resolvedPath.substr(5);
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
    } else {
        std::size_t slash = resolvedPath.find_last_of('/');
        name = slash == std::string::npos ? resolvedPath : resolvedPath.substr(slash + 1);
    }
    return "LCK.." + name;
}

long pidInLockFile(const char* data, std::size_t size) {
    // Old UUCP wrote the pid as a binary int of the machine: four bytes that
    // are not all ASCII digits or blanks.
    if (size == 4) {
        bool text = true;
        for (std::size_t k = 0; k < 4; ++k) {
            text =
                text && ((data[k] >= '0' && data[k] <= '9') || data[k] == ' ' || data[k] == '\n');
        }
        if (!text) {
            std::int32_t pid = 0;
            // The bytes 92 10 00 00 (hex) give 4242 on a little-endian machine, while "1234"
            // counts as text and is parsed as decimal below.
            std::memcpy(&pid, data, 4);
            return pid > 0 ? pid : 0;
        }
    }
    std::size_t i = 0;
    while (i < size && data[i] == ' ') {
        ++i;
    }
    if (i < size && data[i] >= '0' && data[i] <= '9') {
        long pid = 0;
        // The bound ends the loop after twelve significant digits at most; a value that large is
        // already beyond what processLives accepts, so the lock counts as stale.
        while (i < size && data[i] >= '0' && data[i] <= '9' && pid < 100'000'000'000L) {
            pid = pid * 10 + (data[i] - '0');
            ++i;
        }
        return pid;
    }
    return 0;
}

bool UucpLock::acquire(const std::string& lockDir, const std::string& resolvedPath, pid_t self,
                       const std::vector<pid_t>& lenders, LineFailure* failure) {
    release();
    const std::string lockPath = lockDir + "/" + uucpLockName(resolvedPath);
    const std::string tempPath = lockDir + "/LTMP." + std::to_string(self);
    failure->lockPath = lockPath;
    failure->lockDir = lockDir;

    char content[16];
    std::snprintf(content, sizeof content, "%10ld\n", static_cast<long>(self));
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int e = errno;
        failure->error = e == ENOENT || e == ENOTDIR ? LineError::kLockFolderMissing
                         : e == EACCES || e == EPERM || e == EROFS
                             ? LineError::kLockFolderUnwritable
                             : LineError::kLockFailed;
        failure->sysErrno = e;
        return false;
    }
    bool written = ::write(fd, content, 11) == 11;
    int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tempPath.c_str());
        failure->error = LineError::kLockFailed;
        failure->sysErrno = writeErrno == 0 ? EIO : writeErrno;
        return false;
    }

    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (::link(tempPath.c_str(), lockPath.c_str()) == 0) {
            ::unlink(tempPath.c_str());
            made_ = lockPath;
            return true;
        }
        if (errno != EEXIST) {
            failure->error = LineError::kLockFailed;
            failure->sysErrno = errno;
            ::unlink(tempPath.c_str());
            return false;
        }
        long holder = readLockPid(lockPath);
        if (holder == kVanished) {
            continue;  // removed meanwhile; try again
        }
        if (holder == kNotALock) {
            failure->error = LineError::kLockNotAFile;
            ::unlink(tempPath.c_str());
            return false;
        }
        if (holder == kUnreadable) {
            failure->error = LineError::kLockFailed;
            failure->sysErrno = errno;
            ::unlink(tempPath.c_str());
            return false;
        }
        bool lent = holder == static_cast<long>(self);
        for (pid_t lender : lenders) {
            lent = lent || holder == static_cast<long>(lender);
        }
        if (lent) {
            ::unlink(tempPath.c_str());
            return true;  // ours already, or lent to us; its owner removes it
        }
        if (processLives(holder)) {
            ::unlink(tempPath.c_str());
            failure->error = LineError::kLockedByOther;
            failure->holderPid = holder;
            return false;
        }
        // Stale: its process is gone.
        ::unlink(lockPath.c_str());
    }
    ::unlink(tempPath.c_str());
    failure->error = LineError::kLockFailed;
    failure->sysErrno = EEXIST;
    return false;
}

// Clearing made_ makes a second call harmless, such as the destructor's after an explicit release.
void UucpLock::release() {
    if (!made_.empty()) {
        ::unlink(made_.c_str());
        made_.clear();
    }
}

bool takeFlock(int fd) {
    // Only EWOULDBLOCK, another open file holding the lock, counts as a refusal; after other
    // errors the caller may go on.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

}  // namespace zunkx

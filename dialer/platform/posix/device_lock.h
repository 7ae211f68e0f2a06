#pragma once
// Exclusive use of a serial device, in the two ways other programs look for:
// a UUCP lock file (minicom, mgetty, pppd) and flock (picocom, tio).

#include <sys/types.h>

#include <string>
#include <vector>

#include "dialer/platform/posix/line_error.h"

namespace zunkx {

// True for a pseudo-terminal (/dev/pts/N or /dev/ptmx), after symlinks have
// been resolved. Ptys are not locked: nothing else dials out on them.
bool isPseudoTerminal(const std::string& resolvedPath);

// The path whose UUCP lock guards the line named `given` (`resolved` is
// that name after symlinks): the resolved device for a real port, so a
// symlink to a port is locked where minicom and mgetty look; for a pty, the
// given name when it is a link under /dev (iaxmodem's /dev/ttyIAX0, which
// mgetty locks by that name), else empty: nothing else locks a bare pty.
std::string lockTarget(const std::string& given, const std::string& resolved);

// The processes `pid` descends from, parent first, read from the ppid
// field of /proc/PID/stat, up to but without init (pid 1, everyone's
// ancestor: its lock is lent to nobody). Empty when /proc cannot be read.
std::vector<pid_t> ancestorsOf(pid_t pid);

// The UUCP lock file name for a resolved device path: "LCK.." and the path
// below /dev with '/' turned into '_' ("/dev/ttyS0" gives "LCK..ttyS0");
// outside /dev, "LCK.." and the last path component.
std::string uucpLockName(const std::string& resolvedPath);

// The process id that a lock file's contents name: ten ASCII digits and a
// newline (HDB), any ASCII number, or a 4-byte binary pid of old UUCP. 0
// when the contents name none.
long pidInLockFile(const char* data, std::size_t size);

class UucpLock {
  public:
    UucpLock() = default;
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;
    // Removes the lock file if this object made it.
    ~UucpLock() { release(); }

    // Takes the lock for `resolvedPath` in `lockDir`: writes a temporary
    // file holding `self` as ten ASCII digits and a newline, then links it to
    // the lock name, so that the lock appears whole or not at all. An
    // existing lock whose pid is 0 or names no process is stale: it is
    // removed and the lock tried again. A lock held by `self` or by one of
    // `lenders` (our ancestors: mgetty locked the line for the BBS that
    // started us, maybe through a shell) is accepted and left to its owner.
    // Any other live holder gives false with LockedByOther. A lock folder
    // that does not exist gives LockFolderMissing, one we may not write
    // LockFolderUnwritable; a lock that cannot be made otherwise, or an
    // existing one that cannot be read (never taken for stale), LockFailed.
    bool acquire(const std::string& lockDir, const std::string& resolvedPath, pid_t self,
                 const std::vector<pid_t>& lenders, LineFailure* failure);

    // Removes the lock file if this object made it; otherwise does nothing.
    void release();

    // The lock file this object made, empty when none.
    const std::string& path() const { return made_; }

  private:
    std::string made_;
};

// flock(LOCK_EX | LOCK_NB) on the open device; false when another open file
// holds it. Released when the descriptor is closed.
bool takeFlock(int fd);

}  // namespace zunkx

#include "host/lines/line_claim.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "dialer/platform/posix/device_lock.h"
#include "host/process/monotonic_time.h"
#include "host/process/termination_signals.h"

namespace bbshost {

namespace {

constexpr const char* kProgram = "bbs-host";

ClaimRefused refused(ClaimFailure why, const std::string& device, zunkx::LineFailure failure) {
    return ClaimRefused{why, zunkx::lineFailureMessage(device, failure, kProgram)};
}

ClaimRefused refused(ClaimFailure why, const std::string& device, zunkx::LineError error,
                     int sysErrno, const std::string& lockDir = {}) {
    zunkx::LineFailure failure;
    failure.error = error;
    failure.sysErrno = sysErrno;
    failure.lockDir = lockDir;
    return refused(why, device, failure);
}

class PosixHeldLine : public HeldLine {
  public:
    PosixHeldLine(int fd, std::unique_ptr<zunkx::UucpLock> lock, std::string claimPath, bool made)
        : fd_(fd), lock_(std::move(lock)), claimPath_(std::move(claimPath)), made_(made) {}
    ~PosixHeldLine() override {
        // The UUCP lock first: whoever the claim's release wakes finds the
        // line wholly free.
        lock_.reset();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    PosixHeldLine(const PosixHeldLine&) = delete;
    PosixHeldLine& operator=(const PosixHeldLine&) = delete;

    void dropUnusable() override {
        lock_.reset();
        // Removed while still held: a session that opened the file meanwhile
        // finds it gone once it takes the flock, and makes its own
        // (PosixLineLocks::claim compares the file it holds with the name).
        if (made_ && fd_ >= 0) {
            ::unlink(claimPath_.c_str());
        }
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
    std::unique_ptr<zunkx::UucpLock> lock_;
    std::string claimPath_;
    bool made_;
};

// Whether the claim file `fd` holds is still the one at `path` (not removed
// by a session that found the device unusable).
bool stillAtItsName(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::string resolvedDevicePath(const std::string& device) {
    char buffer[PATH_MAX];
    return ::realpath(device.c_str(), buffer) == nullptr ? device : std::string(buffer);
}

std::string claimFileName(const std::string& resolvedPath) {
    // "LCK..ttyS0" less its "LCK..".
    return "bbs-host.." + zunkx::uucpLockName(resolvedPath).substr(5);
}

PosixLineLocks::PosixLineLocks(const SerialLineSettings& settings) : settings_(settings) {}

PosixLineLocks::~PosixLineLocks() {
    for (const auto& [path, fd] : opened_) {
        // A claim file this session made for a line it did not take is
        // removed when no one holds it: a refused line leaves nothing.
        if (made_.count(path) != 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            stillAtItsName(fd, path)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    if (watch_ >= 0) {
        ::close(watch_);
    }
}

// Does its work once. After a failure watch_ is -1 again, so the next claim() retries, and a wait
// meanwhile just runs its time.
void PosixLineLocks::watchFolder() {
    if (watch_ >= 0) {
        return;
    }
    watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // Claim files are opened read-only, so a holder's release shows as IN_CLOSE_NOWRITE. A UUCP
    // lock goes by being deleted or moved away.
    if (watch_ >= 0 && ::inotify_add_watch(watch_, settings_.lockDir.c_str(),
                                           IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_DELETE |
                                               IN_MOVED_FROM | IN_ONLYDIR) < 0) {
        ::close(watch_);
        watch_ = -1;
    }
}

// The sets only grow, so a name from an earlier failed claim can still end a later wait. That
// costs one more try at most per event batch.
bool PosixLineLocks::wanted(const char* name) const {
    return claimNames_.count(name) != 0 || lockNames_.count(name) != 0;
}

ClaimAttempt PosixLineLocks::claim(const std::string& device) {
    // Checked before any lock is made: a missing modem is no busy one.
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        return refused(ClaimFailure::kUnusable, device, zunkx::LineError::kDeviceMissing, errno);
    }
    if (!S_ISCHR(st.st_mode)) {
        return refused(ClaimFailure::kUnusable, device, zunkx::LineError::kNotATerminal, 0);
    }
    const std::string resolved = resolvedDevicePath(device);
    const std::string claimName = claimFileName(resolved);
    const std::string claimPath = settings_.lockDir + "/" + claimName;
    // Watched before the first try, so a release between a failed try and
    // the wait is still seen.
    watchFolder();
    int fd = -1;
    bool made = false;
    if (auto found = opened_.find(claimPath); found != opened_.end()) {
        fd = found->second;
    } else {
        // O_NONBLOCK: a FIFO of the claim's name (anyone may make one in a
        // lock folder of mode 1777) must not hold the open; only a regular
        // file is a claim.  Made here, it is removed again should the device
        // prove unusable (HeldLine::dropUnusable).
        constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        fd = ::open(claimPath.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        made = fd >= 0;
        if (made) {
            made_.insert(claimPath);
        }
        if (fd < 0 && errno == EEXIST) {
            fd = ::open(claimPath.c_str(), kFlags);
        }
        struct stat kind {};
        if (fd >= 0 && (::fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode))) {
            ::close(fd);
            zunkx::LineFailure failure;
            failure.error = zunkx::LineError::kLockNotAFile;
            failure.lockDir = settings_.lockDir;
            failure.lockPath = claimPath;
            return refused(ClaimFailure::kUnusable, device, failure);
        }
        if (fd < 0) {
            const int e = errno;
            struct stat folder {};
            if (::stat(settings_.lockDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
                return refused(ClaimFailure::kUnusable, device,
                               zunkx::LineError::kLockFolderMissing, e, settings_.lockDir);
            }
            zunkx::LineFailure failure;
            failure.error = e == EACCES || e == EROFS || e == EPERM
                                ? zunkx::LineError::kLockFolderUnwritable
                                : zunkx::LineError::kLockFailed;
            failure.sysErrno = e;
            failure.lockDir = settings_.lockDir;
            failure.lockPath = claimPath;
            return refused(ClaimFailure::kUnusable, device, failure);
        }
        // Readable by the sessions of other users too (flock needs no more).
        struct stat mine {};
        if (::fstat(fd, &mine) == 0 && mine.st_uid == ::geteuid()) {
            ::fchmod(fd, 0644);
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        opened_[claimPath] = fd;
        claimNames_.insert(claimName);
        return ClaimRefused{
            ClaimFailure::kHeldBySession,
            device + ": in use by another bbs-host session (lock " + claimPath + ")"};
    }
    if (!stillAtItsName(fd, claimPath)) {
        // Removed by a session that found the device unusable: no claim.
        ::flock(fd, LOCK_UN);
        ::close(fd);
        opened_.erase(claimPath);
        made_.erase(claimPath);
        return claim(device);
    }
    auto lock = std::make_unique<zunkx::UucpLock>();
    const std::string target = zunkx::lockTarget(device, resolved);
    zunkx::LineFailure failure;
    if (!target.empty() &&
        !lock->acquire(settings_.lockDir, target, settings_.self, settings_.ancestors, &failure)) {
        ::flock(fd, LOCK_UN);
        opened_[claimPath] = fd;
        if (failure.error == zunkx::LineError::kLockedByOther) {
            lockNames_.insert(zunkx::uucpLockName(target));
            return refused(ClaimFailure::kHeldByProgram, device, failure);
        }
        return refused(ClaimFailure::kUnusable, device, failure);
    }
    opened_.erase(claimPath);
    made_.erase(claimPath);
    return std::unique_ptr<HeldLine>(
        std::make_unique<PosixHeldLine>(fd, std::move(lock), claimPath, made));
}

WaitEnd PosixLineLocks::waitForRelease(std::int64_t millis) {
    WaitEnd end = WaitEnd::kTimeUp;
    const std::int64_t deadline = monotonicMillis() + (millis < 0 ? 0 : millis);
    for (;;) {
        if (pendingTerminationSignal() != 0) {
            end = WaitEnd::kSignal;
            break;
        }
        const std::int64_t left = deadline - monotonicMillis();
        if (left <= 0) {
            break;
        }
        pollfd wait{watch_, POLLIN, 0};
        const int ready = pollUnlessTerminated(&wait, watch_ >= 0 ? 1 : 0,
                                               left > 60000 ? 60000 : static_cast<int>(left));
        if (ready <= 0) {
            if (ready < 0 && errno != EINTR) {
                break;
            }
            continue;  // the time is counted again, or the signal noted
        }
        // Events for names of no interest (other programs' files, our own
        // lock's temporary file) do not end the wait.
        alignas(inotify_event) char events[4096];
        bool changed = false;
        ssize_t got = 0;
        while ((got = ::read(watch_, events, sizeof events)) > 0) {
            for (char* at = events; at < events + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && wanted(event->name)) {
                    changed = true;
                }
                if (event->mask & IN_Q_OVERFLOW) {
                    changed = true;  // events were lost: one of them may be ours
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        if (changed) {
            end = WaitEnd::kChanged;
            break;
        }
    }
    return end;
}

}  // namespace bbshost

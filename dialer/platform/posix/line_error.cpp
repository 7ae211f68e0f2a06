/*
 * Turns a LineFailure into the one line a user reads, which begins with the device name in every
 * case. The error kind picks the wording and with it the fields that are read, so whoever fills
 * the struct must set those its kind uses, such as sysErrno for the system's text or holderPid and
 * lockPath for a held lock.
 */
#include "dialer/platform/posix/line_error.h"

#include <cerrno>
#include <cstring>

namespace zunkx {

std::string lineFailureMessage(const std::string& device, const LineFailure& f,
                               const std::string& program) {
    switch (f.error) {
        case LineError::kNoSuchPort:
            return device + ": no such FOSSIL port";
        case LineError::kDeviceMissing:
            return device + ": " + std::strerror(f.sysErrno);
        case LineError::kOpenFailed:
            // The group hint needs both a permission error and a known group: EACCES with group
            // dialout ends in "add its user to group dialout", while EBUSY or an empty deviceGroup
            // gives the system's text alone.
            if ((f.sysErrno == EACCES || f.sysErrno == EPERM) && !f.deviceGroup.empty()) {
                return device + ": " + std::strerror(f.sysErrno) + " (" + program +
                       " needs read and write access: add its user to group " + f.deviceGroup + ")";
            }
            return device + ": " + std::strerror(f.sysErrno);
        case LineError::kNotATerminal:
            return device + ": not a terminal";
        case LineError::kLockedByOther:
            return device + ": in use by process " + std::to_string(f.holderPid) + " (lock " +
                   f.lockPath + ")";
        case LineError::kLockFolderMissing:
            return device + ": cannot lock: the lock folder " + f.lockDir +
                   " does not exist (create it, or name another in ZUNKX_LOCK_DIR)";
        case LineError::kLockFolderUnwritable:
            return device + ": cannot lock: the lock folder " + f.lockDir +
                   " is not writable: " + std::strerror(f.sysErrno) + " (" + program +
                   "'s user must be able to write it, or ZUNKX_LOCK_DIR names another)";
        case LineError::kLockFailed:
            // These three can be cured by other rights or another folder, so the message says so;
            // any other error, such as ELOOP for a symlink at the lock's name, gets only the
            // system's text.
            if (f.sysErrno == EACCES || f.sysErrno == EPERM || f.sysErrno == EROFS) {
                return device + ": cannot lock " + f.lockPath + ": " + std::strerror(f.sysErrno) +
                       " (" + program +
                       "'s user must be able to write the lock folder and read the "
                       "locks in it; ZUNKX_LOCK_DIR names another)";
            }
            return device + ": cannot lock " + f.lockPath + ": " + std::strerror(f.sysErrno);
        case LineError::kLockNotAFile:
            return device + ": cannot lock: " + f.lockPath +
                   " is no regular file (a FIFO, a device or a folder), so it is no lock and is "
                   "left alone; its owner or root must remove it";
        case LineError::kInUse:
            return device + ": in use by another program (flock)";
        case LineError::kConfigureFailed:
            return device + ": cannot set raw 8N1: " + std::strerror(f.sysErrno);
        case LineError::kUnknownRate:
            return device + ": cannot lock the rate at " + std::to_string(f.rate) +
                   " bps: no such line speed";
    }
    // Each enumerator returns above, so only a value without a case gets here.
    return device + ": cannot open";
}

}  // namespace zunkx

#include "dialer/platform/posix/line_error.h"

#include <cerrno>
#include <cstring>

namespace zunkx {

std::string lineFailureMessage(const std::string& device, const LineFailure& f) {
    switch (f.error) {
        case LineError::kNoSuchPort:
            return device + ": no such FOSSIL port";
        case LineError::kDeviceMissing:
            return device + ": " + std::strerror(f.sysErrno);
        case LineError::kOpenFailed:
            if ((f.sysErrno == EACCES || f.sysErrno == EPERM) && !f.deviceGroup.empty()) {
                return device + ": " + std::strerror(f.sysErrno) +
                       " (zunkx needs read and write access: add its user to group " +
                       f.deviceGroup + ")";
            }
            return device + ": " + std::strerror(f.sysErrno);
        case LineError::kNotATerminal:
            return device + ": not a terminal";
        case LineError::kLockedByOther:
            return device + ": in use by process " + std::to_string(f.holderPid) + " (lock " +
                   f.lockPath + ")";
        case LineError::kLockFailed:
            if (f.sysErrno == EACCES || f.sysErrno == EPERM || f.sysErrno == EROFS) {
                return device + ": cannot lock " + f.lockPath + ": " + std::strerror(f.sysErrno) +
                       " (zunkx's user must be able to write the lock folder and read the "
                       "locks in it; ZUNKX_LOCK_DIR names another)";
            }
            return device + ": cannot lock " + f.lockPath + ": " + std::strerror(f.sysErrno);
        case LineError::kInUse:
            return device + ": in use by another program (flock)";
        case LineError::kConfigureFailed:
            return device + ": cannot set raw 8N1: " + std::strerror(f.sysErrno);
    }
    return device + ": cannot open";
}

}  // namespace zunkx

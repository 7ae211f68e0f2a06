#pragma once
// Why the real driver refused to open a port (FOSSIL 04h answering 0).

#include <string>

namespace zunkx {

enum class LineError {
    kNoSuchPort,            // a negative port number in DX
    kDeviceMissing,         // stat failed; sysErrno says why
    kNotATerminal,          // not a character device, or isatty refused it
    kLockedByOther,         // a UUCP lock held by a live process; holderPid names it
    kLockFolderMissing,     // the lock folder (lockDir) does not exist
    kLockFolderUnwritable,  // the lock folder (lockDir) may not be written; sysErrno says why
    kLockFailed,            // the lock file could not be made; sysErrno says why
    kLockNotAFile,          // a FIFO, device or folder stands at the lock's name (lockPath)
    kInUse,                 // another program holds flock on the device
    kOpenFailed,            // open failed; sysErrno says why
    kConfigureFailed,       // raw 8N1 could not be set; sysErrno says why
    kUnknownRate            // the locked rate (`rate`) is no speed a line can run at
};

struct LineFailure {
    LineError error = LineError::kOpenFailed;
    int sysErrno = 0;
    long holderPid = 0;
    long rate = 0;            // for UnknownRate
    std::string lockPath;     // for the lock errors
    std::string lockDir;      // the folder of lockPath
    std::string deviceGroup;  // the device's group, for a refused open
};

// One line for the user, without the program prefix and without a newline,
// e.g. "/dev/ttyS0: No such file or directory". A refused open or lock says
// what access is missing, since that is what a sysop must change; `program`
// ("zunkx", "bbs-host") names whose user needs it.
std::string lineFailureMessage(const std::string& device, const LineFailure& failure,
                               const std::string& program);

}  // namespace zunkx

#pragma once
// The real line locks (line_locks.h) that every bbs-host session takes on a
// line before its dialer runs, and keeps until its dialogue on the line is
// over.  A line is held by two locks, in the lock folder the dialer uses
// (ZUNKX_LOCK_DIR, else /var/lock):
//   - flock on a claim file of its own, "bbs-host..NAME", NAME being the
//     device after links, as in a UUCP lock name ("/dev/ttyS0" gives
//     bbs-host..ttyS0, a pty behind a link anywhere bbs-host..pts_3).  So
//     two names of one device share a claim, and every kind of device has
//     one, a pty too, which neither the dialer nor mgetty locks.  The kernel
//     lets go of it when the holder ends in any way, so a claim is never
//     stale.  The file stays for the next session (the lock folder is
//     emptied at boot); only the flock on it counts.
//   - the UUCP lock of the line (device_lock.h's lockTarget: none for a bare
//     pty) with our pid, for the programs that know only those (mgetty,
//     minicom).  Our dialer accepts it as its parent's; a lock of one of our
//     ancestors (mgetty's, for --line -) is used and left to its owner.
// The wait for a line to come free is one blocking ppoll on an inotify
// watch of the lock folder: a holder's claim file being closed (its release
// or its death) and a UUCP lock being removed wake it; nothing else does,
// and no timer ticks meanwhile.  A claim file once opened here stays open
// until this object goes, so that one waiter's tries never wake another;
// one it made and did not take is then removed, when no one holds it.

#include <map>
#include <set>
#include <string>

#include "host/lines/line_locks.h"
#include "host/lines/serial_caller_line.h"

namespace bbshost {

// `device` with its links resolved (itself when it cannot be): one name for
// one device, whatever name a session was given.
std::string resolvedDevicePath(const std::string& device);

// The claim file's name for a device after links ("bbs-host..ttyS0").
std::string claimFileName(const std::string& resolvedPath);

class PosixLineLocks : public LineLocks {
  public:
    // `settings`: the lock folder, our pid and our ancestors, as for the
    // serial line (processSerialLineSettings()).
    explicit PosixLineLocks(const SerialLineSettings& settings);
    ~PosixLineLocks() override;
    PosixLineLocks(const PosixLineLocks&) = delete;
    PosixLineLocks& operator=(const PosixLineLocks&) = delete;

    ClaimAttempt claim(const std::string& device) override;
    // kSignal as soon as a termination signal is pending
    // (host/process/termination_signals.h), checked without a race.
    WaitEnd waitForRelease(std::int64_t millis) override;

  private:
    void watchFolder();
    bool wanted(const char* name) const;

    SerialLineSettings settings_;
    int watch_ = -1;                     // the inotify descriptor
    std::map<std::string, int> opened_;  // claim files tried and not taken
    std::set<std::string> made_;         // of them, those this object made
    std::set<std::string> claimNames_;   // whose close may free a line
    std::set<std::string> lockNames_;    // whose removal may free a line
};

}  // namespace bbshost

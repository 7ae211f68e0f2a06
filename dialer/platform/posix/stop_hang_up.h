#pragma once
// A dialer stopped by a signal hangs its lines up before it ends.
//
// Killed as it is by default, a dialer stopped mid-dial (SIGTERM from the
// host or the board, SIGHUP, Ctrl-C) left the modem dialling, or a call it
// had just connected up with nobody to serve it: the dialer clears HUPCL,
// so its close drops nothing.  With these handlers installed, SIGTERM,
// SIGHUP and SIGINT drop DTR on every line the driver has open (output
// speed B0, on which a serial driver drops DTR and which the far side of a
// pty sees), hold it low for the hang-up's time, and then end the dialer by
// the same signal, so whoever started it sees it stopped (exit status 128 +
// the signal, 143 for SIGTERM) as before.  Everything the handler does is
// async-signal-safe by POSIX's list (tcgetattr, cfsetospeed, tcsetattr,
// clock_gettime, poll, sigemptyset, sigaction, raise; not ioctl, not
// nanosleep); the UUCP lock files stay behind as stale, and the next locker
// takes them over (device_lock.h).

#include <cstdint>

namespace zunkx {

// How many lines can be open at once; more are not hung up.
inline constexpr int kMostStopLines = 8;

// Installs the handlers (once; later calls only change the hold).  `holdNs`:
// how long DTR stays low, in real nanoseconds.
void installStopHangUp(std::int64_t holdNs);

// A line the driver opened, to hang up on a stop.
// Forget it before closing it.
void noteStopLine(int fd);
void forgetStopLine(int fd);

}  // namespace zunkx

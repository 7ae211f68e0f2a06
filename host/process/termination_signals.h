#pragma once
// SIGINT, SIGTERM and SIGHUP end the session the orderly way (the caller's
// record written back, the log told, the terminal restored) rather than
// killing the host mid-write.  The handlers only note the signal; every
// blocking wait of the host looks at the note.  SIGPIPE is ignored so that a
// vanished terminal shows up as a failed write.

#include <poll.h>
#include <termios.h>

namespace bbshost {

// Installs the handlers (without SA_RESTART, so blocking calls return EINTR).
void installTerminationHandlers();

// The first termination signal that arrived, or 0.
int pendingTerminationSignal();

// poll(2) that a termination signal always ends, also one that came just
// before the call: the signals are blocked but inside ppoll, so none can
// slip in between the look at the note and the wait.  Returns what poll
// returns, and -1 with errno EINTR when a termination signal is pending.
// A wait that goes on after the signal (a grace time) calls poll itself.
int pollUnlessTerminated(pollfd* fds, nfds_t count, int timeoutMillis);

// From now on SIGHUP ends nothing: it is only counted.  For a door whose
// caller has been called back on its own modem line: SIGHUP then comes from
// the package's side (the telnet session ended), which is no longer the
// caller's line.  A line lent to a program meanwhile ignores SIGHUP as
// before and puts this handler back afterwards.
void countHangupsOnly();

// How many SIGHUPs came since countHangupsOnly().
int hangupsCounted();

// Remembers the terminal settings to put back on `fd` if the host dies of a
// signal that dumps core (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS,
// and SIGQUIT, which someone may send a door from outside), which would
// otherwise leave the terminal raw.  Pass fd -1 to forget.
void restoreTerminalOnCrash(int fd, const termios& saved);

}  // namespace bbshost

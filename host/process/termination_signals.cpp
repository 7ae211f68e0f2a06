/*
 * Turns signals into notes in globals that ordinary code reads later, so handlers do no session
 * work. A termination signal stays pending once noted, and waits through pollUnlessTerminated then
 * fail at once. Fatal signals take another path: the handler itself puts back the terminal
 * settings registered beforehand, then lets the process die.
 */
#include "host/process/termination_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace bbshost {

namespace {

// Signal handlers can reach nothing but globals; these are the only ones.
volatile sig_atomic_t gPendingSignal = 0;
volatile sig_atomic_t gHangupsCounted = 0;
volatile sig_atomic_t gCrashFd = -1;
termios gCrashTermios{};

void onTermination(int signal) {
    // The first signal wins: SIGHUP followed by SIGTERM still reads as SIGHUP.
    if (gPendingSignal == 0) {
        gPendingSignal = signal;
    }
}

void onCountedHangup(int) {
    gHangupsCounted = gHangupsCounted + 1;
}

void onCrash(int signal) {
    if (gCrashFd >= 0) {
        tcsetattr(gCrashFd, TCSANOW, &gCrashTermios);
        // Keys or modem words not yet read were meant for us, not for
        // whoever reads the terminal next.
        tcflush(gCrashFd, TCIFLUSH);
    }
    // Die of the same signal, with the default action (a core dump, say).
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // The signal is blocked while its own handler runs, so this one takes effect on return, by
    // then with the default action.
    raise(signal);
}

}  // namespace

void installTerminationHandlers() {
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);

    struct sigaction crash {};
    crash.sa_handler = onCrash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGSYS}) {
        sigaction(signal, &crash, nullptr);
    }
}

int pendingTerminationSignal() {
    return gPendingSignal;
}

int pollUnlessTerminated(pollfd* fds, nfds_t count, int timeoutMillis) {
    sigset_t ends;
    sigset_t before;
    sigemptyset(&ends);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&ends, signal);
    }
    pthread_sigmask(SIG_BLOCK, &ends, &before);
    int ready = -1;
    int error = EINTR;
    if (gPendingSignal == 0) {
        // 2500 ms becomes 2 s and 500000000 ns; a negative timeout passes null instead and waits
        // without end.
        timespec timeout{timeoutMillis / 1000, (timeoutMillis % 1000) * 1000000L};
        ready = ppoll(fds, count, timeoutMillis < 0 ? nullptr : &timeout, &before);
        error = errno;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Restoring the mask may run a handler or change errno, so the wait's own error is put back
    // last.
    errno = error;
    return ready;
}

// A SIGHUP noted earlier stays pending. A counted one can still interrupt a wait with EINTR while
// pendingTerminationSignal() gives 0.
void countHangupsOnly() {
    struct sigaction action {};
    action.sa_handler = onCountedHangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGHUP, &action, nullptr);
}

int hangupsCounted() {
    return gHangupsCounted;
}

void restoreTerminalOnCrash(int fd, const termios& saved) {
    // onCrash uses the settings only while the descriptor is not negative, so it is withdrawn
    // before they change and set last.
    gCrashFd = -1;
    gCrashTermios = saved;
    gCrashFd = fd;
}

}  // namespace bbshost

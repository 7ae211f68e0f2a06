#include "dialer/platform/posix/stop_hang_up.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>

#include <cerrno>
#include <csignal>

namespace zunkx {

namespace {

// Slots the handler reads; -1 is free.  Written only with the stop signals
// blocked, so the handler never sees half a change.
volatile std::sig_atomic_t lines[kMostStopLines] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::int64_t holdNanoseconds = 1'000'000'000;
bool installed = false;

const int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Output speed B0 is POSIX's hang-up: a serial driver drops DTR on it, and
// on a pty the other side sees it through tcgetattr.  TIOCMBIC would say it
// more directly, but ioctl is not async-signal-safe; these calls are.
void dropDtr(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        cfsetospeed(&t, B0);
        ::tcsetattr(fd, TCSANOW, &t);
    }
}

std::int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Waits `ns` to the end, however often a signal cuts the wait short: poll
// and clock_gettime are async-signal-safe, nanosleep is not.
void holdFor(std::int64_t ns) {
    const std::int64_t end = monotonicNs() + ns;
    for (std::int64_t left = ns; left > 0; left = end - monotonicNs()) {
        const std::int64_t millis = (left + 999'999) / 1'000'000;
        ::poll(nullptr, 0, millis > 60'000 ? 60'000 : static_cast<int>(millis));
    }
}

extern "C" void onStop(int signal) {
    const int saved = errno;
    bool any = false;
    for (volatile std::sig_atomic_t& slot : lines) {
        if (slot >= 0) {
            dropDtr(static_cast<int>(slot));
            any = true;
        }
    }
    if (any) {
        holdFor(holdNanoseconds);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    errno = saved;
    // Unblocked when the handler returns: the dialer ends by this signal.
    ::raise(signal);
}

class StopSignalsBlocked {
  public:
    StopSignalsBlocked() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int s : kStopSignals) {
            sigaddset(&stops, s);
        }
        ::sigprocmask(SIG_BLOCK, &stops, &before_);
    }
    ~StopSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

  private:
    sigset_t before_{};
};

}  // namespace

void installStopHangUp(std::int64_t holdNs) {
    StopSignalsBlocked blocked;
    holdNanoseconds = holdNs < 0 ? 0 : holdNs;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    // A second stop signal waits for the first hang-up to finish.
    for (int s : kStopSignals) {
        sigaddset(&stop.sa_mask, s);
    }
    for (int s : kStopSignals) {
        struct sigaction was {};
        ::sigaction(s, nullptr, &was);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (was.sa_handler != SIG_IGN) {
            ::sigaction(s, &stop, nullptr);
        }
    }
}

void noteStopLine(int fd) {
    StopSignalsBlocked blocked;
    for (volatile std::sig_atomic_t& slot : lines) {
        if (slot < 0) {
            slot = fd;
            return;
        }
    }
}

void forgetStopLine(int fd) {
    StopSignalsBlocked blocked;
    for (volatile std::sig_atomic_t& slot : lines) {
        if (slot == fd) {
            slot = -1;
        }
    }
}

}  // namespace zunkx

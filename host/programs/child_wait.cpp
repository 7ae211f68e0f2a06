#include "host/programs/child_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "host/process/termination_signals.h"

namespace bbshost {

namespace {

using Clock = std::chrono::steady_clock;

// -1 (no end) for a wait without a deadline.
int millisUntil(std::optional<Clock::time_point> deadline) {
    if (!deadline) {
        return -1;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

bool hasEnded(pid_t child) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child;
}

// Blocks until `child` can be reaped or `deadline` has passed; true when it
// can be reaped.  Without a pidfd (a kernel before 5.3) it looks every
// tenth of a second, the only polling left.
// A termination signal passed on leaves the child `grace` to end: the
// deadline then comes no later than that.
bool readyBy(pid_t child, int pidfd, std::optional<Clock::time_point> deadline, bool& passedOn,
             ChildOutput& output, std::chrono::milliseconds grace) {
    for (;;) {
        int wait = millisUntil(deadline);
        if (pidfd < 0) {
            if (hasEnded(child)) {
                return true;
            }
            wait = wait < 0 || wait > 100 ? 100 : wait;
        }
        pollfd watch[2];
        nfds_t count = 0;
        if (pidfd >= 0) {
            watch[count++] = pollfd{pidfd, POLLIN, 0};
        }
        const nfds_t outputAt = count;
        if (output.fd >= 0) {
            watch[count++] = pollfd{output.fd, POLLIN, 0};
        }
        // Until it is passed on, a termination signal ends the wait, also
        // one that came before it began (before the child's first poll).
        const int ready =
            passedOn ? poll(watch, count, wait) : pollUnlessTerminated(watch, count, wait);
        if (ready < 0 && errno == EINTR) {
            if (pendingTerminationSignal() != 0 && !passedOn) {
                kill(child, SIGTERM);
                passedOn = true;
                const Clock::time_point last = Clock::now() + grace;
                if (!deadline || *deadline > last) {
                    deadline = last;
                }
            }
            continue;
        }
        if (ready < 0) {
            return true;  // cannot wait this way: let waitpid block instead
        }
        if (output.fd >= 0 && watch[outputAt].revents != 0) {
            drainOutput(output);
        }
        if (pidfd >= 0 && watch[0].revents != 0) {
            return true;
        }
        if (ready == 0 && millisUntil(deadline) == 0) {
            return pidfd < 0 && hasEnded(child);
        }
    }
}

}  // namespace

void drainOutput(ChildOutput& output) {
    char buffer[65536];
    while (output.fd >= 0) {
        const ssize_t got = read(output.fd, buffer, sizeof buffer);
        if (got > 0) {
            output.take(std::string_view(buffer, static_cast<std::size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            close(output.fd);  // every writer has gone
            output.fd = -1;
        }
        return;  // EAGAIN: nothing more now
    }
}

ChildEnd waitForChild(pid_t child, const RunLimit& limit, ChildOutput& output) {
    ChildEnd end;
    bool passedOn = false;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    std::optional<Clock::time_point> deadline;
    if (limit.runFor.count() > 0) {
        deadline = Clock::now() + limit.runFor;
    }
    if (!readyBy(child, pidfd, deadline, passedOn, output, limit.killAfter)) {
        if (passedOn) {
            // The host's own end was passed on and not heeded in time.
            end.killed = true;
            kill(child, SIGKILL);
        } else {
            end.timedOut = true;
            kill(child, SIGTERM);
            if (!readyBy(child, pidfd, Clock::now() + limit.killAfter, passedOn, output,
                         limit.killAfter)) {
                end.killed = true;
                kill(child, SIGKILL);
            }
        }
    }
    if (pidfd >= 0) {
        close(pidfd);
    }
    for (;;) {
        pid_t done = waitpid(child, &end.status, 0);
        if (done == child) {
            end.reaped = true;
            return end;
        }
        if (done < 0 && errno == EINTR) {
            if (pendingTerminationSignal() != 0 && !passedOn) {
                kill(child, SIGTERM);
                passedOn = true;
            }
            continue;
        }
        return end;  // cannot happen for our own child; report it rather than spin
    }
}

}  // namespace bbshost

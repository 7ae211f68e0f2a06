#include "host/programs/child_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "host/process/termination_signals.h"

namespace bbshost {

namespace {

using Clock = std::chrono::steady_clock;

int millisUntil(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Blocks until `child` can be reaped or `deadline` has passed; true when it
// can be reaped.  Without a pidfd (a kernel before 5.3) it looks every
// tenth of a second, the only polling left.
bool readyBy(pid_t child, int pidfd, Clock::time_point deadline, bool& passedOn) {
    for (;;) {
        const int wait = millisUntil(deadline);
        int ready = 0;
        if (pidfd >= 0) {
            pollfd watch{pidfd, POLLIN, 0};
            ready = poll(&watch, 1, wait);
        } else {
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == child) {
                return true;
            }
            ready = wait == 0 ? 0 : poll(nullptr, 0, wait < 100 ? wait : 100);
            if (ready == 0 && wait > 0) {
                continue;
            }
        }
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno == EINTR) {
            if (pendingTerminationSignal() != 0 && !passedOn) {
                kill(child, SIGTERM);
                passedOn = true;
            }
            continue;
        }
        if (ready < 0) {
            return true;  // cannot wait this way: let waitpid block instead
        }
        return false;
    }
}

}  // namespace

ChildEnd waitForChild(pid_t child, const RunLimit& limit) {
    ChildEnd end;
    bool passedOn = false;
    if (limit.runFor.count() > 0) {
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
        if (!readyBy(child, pidfd, Clock::now() + limit.runFor, passedOn)) {
            end.timedOut = true;
            kill(child, SIGTERM);
            if (!readyBy(child, pidfd, Clock::now() + limit.killAfter, passedOn)) {
                end.killed = true;
                kill(child, SIGKILL);
            }
        }
        if (pidfd >= 0) {
            close(pidfd);
        }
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

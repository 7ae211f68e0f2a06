/*
 * Runs a program on a new pseudo-terminal and lets the caller wait for its output, type to it and
 * collect its exit status. start() comes first; it leaves the master side in master_ and the
 * child's pid in child_. Output enters through pump(), which appends it to output_, and the waits
 * all call it in short turns until a deadline. matched_ marks how far output_ has been consumed,
 * so successive expectations move forward through the screen.
 */
#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// Capped at 200 ms, so a waiting loop looks at its condition and the clock again at least that
// often; 0 once the deadline has passed. With 5 s left it gives 200, with 50 ms left 50.
int millisUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 200));
}

}  // namespace

PtySession::~PtySession() {
    // A set status_ means the child was already reaped and its pid may belong to another process,
    // so it is killed only while that is empty. The waitpid() keeps it from staying a zombie.
    if (child_ > 0 && !status_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

bool PtySession::start(const std::vector<std::string>& argv,
                       const std::vector<std::string>& extraEnv, std::string& error) {
    // O_NOCTTY keeps the pty from becoming this process's own controlling terminal; O_CLOEXEC
    // keeps the master out of the program that is started.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = std::string("pty: ") + std::strerror(errno);
        return false;
    }
    const char* slaveName = ptsname(master_);
    if (slaveName == nullptr) {
        error = "ptsname failed";
        return false;
    }
    // ptsname() may return a static buffer that a later call overwrites, hence the copy.
    std::string slavePath = slaveName;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);

    std::vector<char*> args;
    std::vector<std::string> argStore = argv;
    for (std::string& arg : argStore) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    std::vector<std::string> envStore = extraEnv;

    child_ = fork();
    if (child_ < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (child_ == 0) {
        // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so
        // setsid() has to come first.
        setsid();
        int slave = open(slavePath.c_str(), O_RDWR);
        if (slave < 0) {
            _exit(126);
        }
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) {
            close(slave);
        }
        for (std::string& entry : envStore) {
            // putenv() keeps the pointer instead of copying, so envStore must live until execv().
            putenv(entry.data());
        }
        // execv() does not search PATH, so argv[0] must be a usable path. A failure here shows up
        // as exit status 127 from waitExit(), since start() has already returned true in the
        // parent.
        execv(args[0], args.data());
        _exit(127);
    }
    return true;
}

PtySession::Pumped PtySession::pump(int millis) {
    if (closed_) {
        return Pumped::kClosed;
    }
    pollfd wait{master_, POLLIN, 0};
    int ready = poll(&wait, 1, millis);
    if (ready <= 0) {
        return Pumped::kIdle;
    }
    char buffer[4096];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
        output_.append(buffer, static_cast<size_t>(got));
        if (echoFd_ >= 0) {
            ssize_t ignored = write(echoFd_, buffer, static_cast<size_t>(got));
            (void)ignored;
        }
        return Pumped::kData;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return Pumped::kIdle;
    }
    // EIO: every holder of the slave side has closed it.
    closed_ = true;
    return Pumped::kClosed;
}

bool PtySession::waitFor(const std::function<bool()>& found, double seconds) {
    auto deadline = after(seconds);
    for (;;) {
        // Tested before the clock, so even a wait of 0 seconds finds text that was already
        // collected.
        if (found()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        if (pump(millisUntil(deadline)) == Pumped::kClosed) {
            return found();
        }
    }
}

bool PtySession::expect(const std::string& text, double seconds) {
    return waitFor(
        [&] {
            size_t at = output_.find(text, matched_);
            if (at == std::string::npos) {
                return false;
            }
            // Moves past the match, so a repeated text must appear anew: in "ab ab" the first call
            // for "ab" leaves matched_ at 2, the second at 5.
            matched_ = at + text.size();
            return true;
        },
        seconds);
}

std::optional<int> PtySession::expectCode(double seconds) {
    // The line ends may carry an extra CR when the terminal adds one.
    static const std::string kCyanLine = "\x1b[0;36m\r";
    int code = -1;
    bool found = waitFor(
        [&] {
            // Looks for a line ending in the cyan sequence, followed by a line of digits alone.
            // "\x1b[0;36m\r\n1234\r\n" yields 1234, with or without further CRs before each LF.
            for (size_t at = output_.find(kCyanLine, matched_); at != std::string::npos;
                 at = output_.find(kCyanLine, at + 1)) {
                size_t digits = at + kCyanLine.size();
                while (digits < output_.size() && output_[digits] == '\r') {
                    ++digits;
                }
                if (digits >= output_.size() || output_[digits] != '\n') {
                    continue;
                }
                ++digits;
                size_t end = digits;
                while (end < output_.size() && output_[end] >= '0' && output_[end] <= '9') {
                    ++end;
                }
                size_t lineEnd = end;
                while (lineEnd < output_.size() && output_[lineEnd] == '\r') {
                    ++lineEnd;
                }
                // The line end must have arrived too; otherwise "12" could be taken while the rest
                // of "1234" is still on its way.
                if (end > digits && lineEnd > end && lineEnd < output_.size() &&
                    output_[lineEnd] == '\n') {
                    code = std::atoi(output_.substr(digits, end - digits).c_str());
                    matched_ = lineEnd + 1;
                    return true;
                }
            }
            return false;
        },
        seconds);
    return found ? std::optional<int>(code) : std::nullopt;
}

bool PtySession::terminalModes(struct termios& modes) const {
    return master_ >= 0 && tcgetattr(master_, &modes) == 0;
}

bool PtySession::send(const std::string& text) {
    // write() may take only part of the text, so the loop goes on from what was accepted.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(master_, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::optional<int> PtySession::waitExit(double seconds) {
    // A child can be reaped only once, so later calls get the stored result.
    if (status_) {
        return status_;
    }
    auto deadline = after(seconds);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child_, &status, WNOHANG);
        if (done == child_) {
            // Take what is still in the pty, until it has been quiet a while.
            while (pump(100) == Pumped::kData) {
            }
            // Death by a signal is reported as -1, whereas a timeout returns nullopt.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        if (Clock::now() >= deadline) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            status_ = -1;
            return std::nullopt;
        }
        // Reading on while waiting matters: a child blocked on a full pty would never exit. After
        // closing, pump() returns at once, so the sleep keeps the loop from spinning.
        if (pump(millisUntil(deadline)) == Pumped::kClosed) {
            usleep(20000);
        }
    }
}

}  // namespace e2e

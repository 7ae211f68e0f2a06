/*
 * Runs a program on a pseudo-terminal of 25 rows and 80 columns and plays the person in front of
 * it. start() forks the child with the slave as its controlling terminal and standard streams, and
 * pump() then moves what the program writes from the master into output_. expect() and
 * expectCode() search output_ from matched_ on and move matched_ past what they found, so calls
 * must follow the order of the screen. wait() reaps the child and keeps the result in ended_.
 */
#include "tests/support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "tests/support/child_wait.h"
#include "tests/support/deadline.h"

namespace test_support {

namespace {

// Waits look up at least every 200 ms.
constexpr int kLookMillis = 200;

}  // namespace

PtyProgram::~PtyProgram() {
    // Once ended_ is set the child has been reaped and its pid may belong to another process, so
    // it is left alone.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

bool PtyProgram::start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error_ = std::string("pty: ") + std::strerror(errno);
        return false;
    }
    const char* slaveName = ::ptsname(master_);
    if (slaveName == nullptr) {
        error_ = "ptsname failed";
        return false;
    }
    // Copied at once, because ptsname() returns a static buffer that a later call overwrites.
    const std::string slavePath = slaveName;
    // The size is set before the fork, so the program finds it at its first look.
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(master_, TIOCSWINSZ, &size);
    // These lists are built before fork(), so the child allocates nothing on its way to execve();
    // a heap lock held by another thread at the fork would stay locked in the child.
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = environmentWith(env);
    auto argp = detail::pointers(args);
    auto envp = detail::pointers(envs);
    pid_ = ::fork();
    if (pid_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    // setsid() comes first in the child, since only a session leader without a controlling
    // terminal can take the slave as one.
    if (pid_ == 0) {
        ::setsid();
        const int slave = ::open(slavePath.c_str(), O_RDWR);
        if (slave < 0) {
            ::_exit(126);
        }
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        // The slave can itself be descriptor 0, 1 or 2 if the test runs with one of them closed;
        // closing it then would take away a standard stream.
        if (slave > STDERR_FILENO) {
            ::close(slave);
        }
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    // True says only that the fork worked. A slave that does not open ends the child with exit
    // code 126, a failed execve() with 127, and both show up in wait().
    return true;
}

PtyProgram::Pumped PtyProgram::pump(int millis) {
    if (closed_ || master_ < 0) {
        return Pumped::kClosed;
    }
    pollfd wait{master_, POLLIN, 0};
    // A failed poll() counts as idle like a timeout; the callers' deadlines end the waiting.
    if (::poll(&wait, 1, millis) <= 0) {
        return Pumped::kIdle;
    }
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
        output_.append(buffer, static_cast<std::size_t>(got));
        if (echoFd_ >= 0) {
            const ssize_t ignored = ::write(echoFd_, buffer, static_cast<std::size_t>(got));
            (void)ignored;
        }
        return Pumped::kData;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return Pumped::kIdle;
    }
    // EIO: every holder of the other side has closed it.
    closed_ = true;
    return Pumped::kClosed;
}

bool PtyProgram::waitFor(const std::function<bool()>& found, double seconds) {
    const auto deadline = after(seconds);
    for (;;) {
        // Looked at before the first read, so text already in output_ is found even with a bound
        // of 0.
        if (found()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        if (pump(millisUntil(deadline, kLookMillis)) == Pumped::kClosed) {
            return found();
        }
    }
}

bool PtyProgram::expect(const std::string& text, double seconds) {
    return waitFor(
        [&] {
            // Searching all of the unmatched output each time finds a text split over two reads.
            // matched_ moves only on success, so after a timeout the next call searches the same
            // stretch again.
            const std::size_t at = output_.find(text, matched_);
            if (at == std::string::npos) {
                return false;
            }
            matched_ = at + text.size();
            return true;
        },
        seconds);
}

// Finds the first line made of digits alone that comes right after a line ending in the colour
// sequence. For "\x1b[0;36m\r\r\n1234\r\n" it skips the second CR and the LF, reads 1234 and sets
// matched_ behind the last LF.
std::optional<int> PtyProgram::expectCode(double seconds) {
    // The line ends may carry an extra CR when the terminal adds one.
    static const std::string kCyanLine = "\x1b[0;36m\r";
    int code = -1;
    const bool found = waitFor(
        [&] {
            for (std::size_t at = output_.find(kCyanLine, matched_); at != std::string::npos;
                 at = output_.find(kCyanLine, at + 1)) {
                std::size_t digits = at + kCyanLine.size();
                while (digits < output_.size() && output_[digits] == '\r') {
                    ++digits;
                }
                if (digits >= output_.size() || output_[digits] != '\n') {
                    continue;
                }
                ++digits;
                std::size_t end = digits;
                while (end < output_.size() && output_[end] >= '0' && output_[end] <= '9') {
                    ++end;
                }
                std::size_t lineEnd = end;
                while (lineEnd < output_.size() && output_[lineEnd] == '\r') {
                    ++lineEnd;
                }
                // The number counts only with its line end behind it. If a read stops after "12"
                // of "1234\r\n", lineEnd equals end and the search waits for more instead of
                // giving 12.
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

bool PtyProgram::send(const std::string& keys) {
    std::size_t done = 0;
    // write() may take fewer bytes than offered, so the loop goes on with the rest.
    while (master_ >= 0 && done < keys.size()) {
        const ssize_t wrote = ::write(master_, keys.data() + done, keys.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return master_ >= 0;
}

// Closing the master hangs up the program's terminal; pump() reports the line as closed from then
// on.
void PtyProgram::closeLine() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

bool PtyProgram::terminalModes(termios& modes) const {
    return master_ >= 0 && ::tcgetattr(master_, &modes) == 0;
}

Ended PtyProgram::wait(double boundSeconds) {
    if (ended_) {
        return *ended_;
    }
    const auto start = Clock::now();
    const auto deadline = after(boundSeconds);
    const auto seconds = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    Ended ended;
    for (;;) {
        if (detail::reap(pid_, ended, false)) {
            ended.finished = true;
            // Take what is still in the pty, until it has been quiet a while
            // (a program it left behind may still hold the line).
            while (Clock::now() < deadline && pump(100) == Pumped::kData) {
            }
            break;
        }
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            detail::reap(pid_, ended, true);
            break;
        }
        // Reading goes on during the wait, because a program that fills the pty would block in its
        // write and not end. On a closed line pump() returns at once, and the sleep keeps this
        // loop from spinning.
        if (pump(millisUntil(deadline, kLookMillis)) == Pumped::kClosed) {
            ::usleep(10'000);
        }
    }
    // Measured from the call of wait(), not from start(), and including the draining above.
    ended.wallSeconds = seconds();
    ended_ = ended;
    return ended;
}

}  // namespace test_support

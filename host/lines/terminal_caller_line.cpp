#include "host/lines/terminal_caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/process/termination_signals.h"

namespace bbshost {

TerminalCallerLine::TerminalCallerLine(int inFd, int outFd, ControlKeys controls)
    : in_(inFd), out_(outFd), controls_(controls) {}

TerminalCallerLine::~TerminalCallerLine() {
    restore();
}

bool TerminalCallerLine::enterRawMode() {
    if (!isatty(in_)) {
        return true;
    }
    if (tcgetattr(in_, &saved_) != 0) {
        return false;
    }
    const termios raw = keyModes(saved_, controls_);
    restoreTerminalOnCrash(in_, saved_);
    // tcsetattr succeeds when any part was taken: read it back.
    termios taken{};
    int why = 0;
    if (tcsetattr(in_, TCSANOW, &raw) != 0 || tcgetattr(in_, &taken) != 0) {
        why = errno;
    } else if (!inKeyModes(taken, controls_)) {
        why = EINVAL;
    }
    if (why != 0) {
        tcsetattr(in_, TCSANOW, &saved_);
        restoreTerminalOnCrash(-1, saved_);
        errno = why;
        return false;
    }
    if (controls_ == ControlKeys::kAreKeys) {
        // What a caller typed before (the package's menu, in the package's
        // cooked mode) would become readable now: it answers nothing here.
        tcflush(in_, TCIFLUSH);
    }
    raw_ = true;
    return true;
}

void TerminalCallerLine::restore() {
    if (raw_) {
        tcsetattr(in_, TCSANOW, &saved_);
        restoreTerminalOnCrash(-1, saved_);
        raw_ = false;
    }
}

bool TerminalCallerLine::write(std::string_view bytes) {
    // Once SIGINT, SIGTERM or SIGHUP has come, a caller who stopped reading
    // must not hold the ending up: the rest is written without blocking, and
    // given up when the line takes nothing for a moment.
    int blockingFlags = -1;
    bool written = true;
    while (!bytes.empty()) {
        bool ending = pendingTerminationSignal() != 0;
        if (ending && blockingFlags < 0) {
            int flags = fcntl(out_, F_GETFL);
            if (flags >= 0 && (flags & O_NONBLOCK) == 0 &&
                fcntl(out_, F_SETFL, flags | O_NONBLOCK) == 0) {
                blockingFlags = flags;
            }
        }
        ssize_t done = ::write(out_, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                pollfd wait{out_, POLLOUT, 0};
                if (poll(&wait, 1, ending ? 200 : 1000) <= 0 && ending) {
                    written = false;
                    break;
                }
                continue;
            }
            written = false;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    if (blockingFlags >= 0) {
        fcntl(out_, F_SETFL, blockingFlags);  // the descriptor is shared with the shell
    }
    return written;
}

void TerminalCallerLine::discardTypedAhead() {
    if (isatty(in_)) {
        tcflush(in_, TCIFLUSH);
        // What was read ahead was typed ahead too; a script's keys on a pipe
        // stay, as the pipe's own do.
        keyStart_ = keyEnd_ = 0;
    }
}

CallerLine::ReadResult TerminalCallerLine::read(int timeoutMillis) {
    // Keys read ahead come first, with no system call: a flood costs one
    // poll and one read a block, not a byte.
    if (keyStart_ < keyEnd_) {
        return {ReadStatus::kByte, keys_[keyStart_++]};
    }
    if (pendingTerminationSignal() != 0) {
        return {ReadStatus::kInterrupted, 0};
    }
    if (gone_) {
        return {ReadStatus::kGone, 0};
    }
    pollfd wait{in_, POLLIN, 0};
    int ready = pollUnlessTerminated(&wait, 1, timeoutMillis < 0 ? -1 : timeoutMillis);
    if (ready < 0) {
        if (errno == EINTR) {
            // A signal that is not a termination signal (SIGCHLD, SIGWINCH):
            // let the caller of read() count the time again.
            return {
                pendingTerminationSignal() != 0 ? ReadStatus::kInterrupted : ReadStatus::kTimeout,
                0};
        }
        gone_ = true;
        return {ReadStatus::kGone, 0};
    }
    if (ready == 0) {
        return {ReadStatus::kTimeout, 0};
    }
    for (;;) {
        ssize_t got = ::read(in_, keys_, sizeof keys_);
        if (got > 0) {
            keyStart_ = 1;
            keyEnd_ = static_cast<std::size_t>(got);
            return {ReadStatus::kByte, keys_[0]};
        }
        if (got < 0 && errno == EINTR) {
            if (pendingTerminationSignal() != 0) {
                return {ReadStatus::kInterrupted, 0};
            }
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            return {ReadStatus::kTimeout, 0};
        }
        // End of input, or EIO once the terminal's other side has closed.
        gone_ = true;
        return {ReadStatus::kGone, 0};
    }
}

}  // namespace bbshost

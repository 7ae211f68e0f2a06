#include "host/lines/serial_caller_line.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dialer/platform/posix/serial_line.h"
#include "host/lines/key_modes.h"
#include "host/process/monotonic_time.h"
#include "host/process/termination_signals.h"

namespace bbshost {

namespace {

constexpr const char* kProgram = "bbs-host";

void sleepMillis(int millis) {
    // nanosleep writes the time still to go back into left, so a call cut short by a signal
    // resumes with the remainder.
    timespec left{millis / 1000, static_cast<long>(millis % 1000) * 1'000'000L};
    // Signals do not shorten it: a hang-up holds DTR low its whole time.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Milliseconds from now until `deadline`, at least 0, for poll.
int millisUntil(std::int64_t deadline) {
    std::int64_t left = deadline - monotonicMillis();
    // poll takes a negative timeout as no limit, so a deadline already past must give 0.
    return left < 0 ? 0 : static_cast<int>(left);
}

// Fills error and errno into the failure given, so details already in it, such as those from a
// refused lock, reach the message too.
SerialLineError failed(const std::string& device, zunkx::LineError error, int sysErrno,
                       zunkx::LineFailure failure = {}) {
    failure.error = error;
    failure.sysErrno = sysErrno;
    return {failure, zunkx::lineFailureMessage(device, failure, kProgram)};
}

std::string resolvedPath(const std::string& device) {
    char buffer[PATH_MAX];
    return ::realpath(device.c_str(), buffer) == nullptr ? device : std::string(buffer);
}

// The raw 8N1 a modem line's bytes need; what flow control and carrier
// detection the line was handed over with stays.
bool isRaw(const termios& t) {
    return (t.c_cflag & CSIZE) == CS8 && (t.c_cflag & (PARENB | CSTOPB)) == 0 &&
           (t.c_cflag & CREAD) != 0 && inKeyModes(t, ControlKeys::kAreKeys);
}

// The settings the line is left with, however the session ends: as found,
// but with echo off. The modem's words after the session (its "NO CARRIER"
// after a carrier loss or our hang-up) would otherwise be echoed into it
// while anyone still holds the line, and a modem takes them as a command
// and answers "ERROR", which is echoed again. mgetty sets its own modes
// when it opens the line anew, so it finds nothing amiss.
termios givenBack(const termios& found) {
    termios back = found;
    back.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    return back;
}

}  // namespace

SerialLineSettings processSerialLineSettings() {
    SerialLineSettings s;
    const char* dir = std::getenv("ZUNKX_LOCK_DIR");
    // An empty variable counts as unset, and lockDir then keeps its default.
    if (dir != nullptr && dir[0] != '\0') {
        s.lockDir = dir;
    }
    s.self = ::getpid();
    s.ancestors = zunkx::ancestorsOf(s.self);
    return s;
}

SerialCallerLine::SerialCallerLine(int fd, std::string device, const SerialLineSettings& settings)
    : fd_(fd), device_(std::move(device)), settings_(settings) {}

SerialCallerLine::~SerialCallerLine() {
    // Must come before the close, as it still needs the descriptor. The early returns in open()
    // rely on this destructor to give back whatever was taken by then.
    restore();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Result<std::unique_ptr<SerialCallerLine>, SerialLineError> SerialCallerLine::open(
    const std::string& device, const SerialLineSettings& settings) {
    std::string name = device;
    const bool standardInput = device == "-";
    if (standardInput) {
        char path[PATH_MAX];
        if (!::isatty(STDIN_FILENO) || ::ttyname_r(STDIN_FILENO, path, sizeof path) != 0) {
            return failed("standard input", zunkx::LineError::kNotATerminal, 0);
        }
        name = path;
    }
    // Checked before anything opens the device: opening a line in use by
    // another program could already disturb its call.
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        return failed(name, zunkx::LineError::kDeviceMissing, errno);
    }
    if (!S_ISCHR(st.st_mode)) {
        return failed(name, zunkx::LineError::kNotATerminal, 0);
    }
    std::unique_ptr<SerialCallerLine> line(new SerialCallerLine(-1, name, settings));
    const std::string resolved = resolvedPath(name);
    // mgetty holds the lock of the line it hands us on standard input.
    if (!standardInput) {
        line->lockTarget_ = zunkx::lockTarget(name, resolved);
        line->flockWanted_ = !zunkx::isPseudoTerminal(resolved);
    }
    zunkx::LineFailure lockFailure;
    if (!line->lockTarget_.empty() &&
        !line->lock_.acquire(settings.lockDir, line->lockTarget_, settings.self, settings.ancestors,
                             &lockFailure)) {
        return failed(name, lockFailure.error, lockFailure.sysErrno, lockFailure);
    }
    line->fd_ = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line->fd_ < 0) {
        return failed(name, zunkx::LineError::kOpenFailed, errno);
    }
    if (!::isatty(line->fd_)) {
        return failed(name, zunkx::LineError::kNotATerminal, 0);
    }
    if (line->flockWanted_ && !zunkx::takeFlock(line->fd_)) {
        return failed(name, zunkx::LineError::kInUse, 0);
    }
    if (auto raw = line->makeRaw(); !raw) {
        return raw.fault();
    }
    return line;
}

Result<std::unique_ptr<SerialCallerLine>, SerialLineError> SerialCallerLine::adopt(
    int fd, const std::string& device, const SerialLineSettings& settings) {
    std::unique_ptr<SerialCallerLine> line(new SerialCallerLine(fd, device, settings));
    if (!::isatty(fd)) {
        return failed(device, zunkx::LineError::kNotATerminal, 0);
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    if (auto raw = line->makeRaw(); !raw) {
        return raw.fault();
    }
    return line;
}

Result<void, SerialLineError> SerialCallerLine::makeRaw() {
    if (::tcgetattr(fd_, &found_) != 0) {
        return failed(device_, zunkx::LineError::kConfigureFailed, errno);
    }
    termios raw = keyModes(found_, ControlKeys::kAreKeys);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    // HUPCL: however the host ends, even killed, the last close of the line
    // drops DTR, so no call is left up on a modem nobody serves.
    raw.c_cflag |= CS8 | CREAD | HUPCL;
    restoreTerminalOnCrash(fd_, givenBack(found_));
    // tcsetattr succeeds when any part was taken: read it back.
    termios taken{};
    int e = 0;
    if (::tcsetattr(fd_, TCSANOW, &raw) != 0 || ::tcgetattr(fd_, &taken) != 0) {
        e = errno;
    } else if (!isRaw(taken)) {
        e = EINVAL;
    }
    if (e != 0) {
        ::tcsetattr(fd_, TCSANOW, &found_);
        restoreTerminalOnCrash(-1, found_);
        return failed(device_, zunkx::LineError::kConfigureFailed, e);
    }
    foundValid_ = true;
    return {};
}

// The rate found when the line was taken, not one a borrowing program may have set since.
long SerialCallerLine::bitRate() const {
    return zunkx::serial_line::rateOfSpeed(cfgetospeed(&found_));
}

void SerialCallerLine::restore() {
    if (foundValid_) {
        const termios back = givenBack(found_);
        ::tcsetattr(fd_, TCSANOW, &back);
        // What the modem said during the session is for nobody after it.
        ::tcflush(fd_, TCIFLUSH);
        restoreTerminalOnCrash(-1, back);
        foundValid_ = false;
    }
    releaseLocks();
    if (lending_) {
        ::sigaction(SIGHUP, &hupAction_, nullptr);
        lending_ = false;
    }
}

void SerialCallerLine::takeLocks() {
    if (!lockTarget_.empty()) {
        zunkx::LineFailure ignored;
        // Free again after the program, unless someone took it meanwhile;
        // the session goes on either way.
        lock_.acquire(settings_.lockDir, lockTarget_, settings_.self, settings_.ancestors,
                      &ignored);
    }
    if (flockWanted_) {
        zunkx::takeFlock(fd_);
    }
}

void SerialCallerLine::releaseLocks() {
    lock_.release();
    if (flockWanted_ && fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
    }
}

bool SerialCallerLine::write(std::string_view bytes) {
    std::int64_t lastProgress = monotonicMillis();
    while (!bytes.empty()) {
        const int signal = pendingTerminationSignal();
        if (gone_ || signal == SIGHUP || carrierDropped()) {
            gone_ = true;
            return false;
        }
        ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(done));
            lastProgress = monotonicMillis();
            continue;
        }
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0 && errno == EAGAIN) {
            // Once the session is ending, a line that takes nothing must
            // not hold the ending up for long.
            const int stall = signal != 0 ? 200 : settings_.writeStallMillis;
            const int left = millisUntil(lastProgress + stall);
            if (left == 0) {
                gone_ = true;
                return false;
            }
            pollfd wait{fd_, POLLOUT, 0};
            if (::poll(&wait, 1, left) > 0 && (wait.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                gone_ = true;
                return false;
            }
            continue;
        }
        gone_ = true;  // EIO: the line has hung up
        return false;
    }
    return true;
}

CallerLine::ReadResult SerialCallerLine::read(int timeoutMillis) {
    const std::int64_t deadline = timeoutMillis < 0 ? -1 : monotonicMillis() + timeoutMillis;
    auto signalled = [this]() -> std::optional<ReadResult> {
        const int signal = pendingTerminationSignal();
        if (signal == SIGHUP) {
            gone_ = true;  // the carrier dropped
            return ReadResult{ReadStatus::kGone, 0};
        }
        if (signal != 0) {
            return ReadResult{ReadStatus::kInterrupted, 0};
        }
        return std::nullopt;
    };
    for (;;) {
        // The keys of the last block first, with no system call.
        if (keyPos_ < keys_.size()) {
            return {ReadStatus::kByte, static_cast<unsigned char>(keys_[keyPos_++])};
        }
        keys_.clear();
        keyPos_ = 0;
        if (auto result = signalled()) {
            return *result;
        }
        if (gone_ || carrierDropped()) {
            gone_ = true;
            return {ReadStatus::kGone, 0};
        }
        int wait = deadline < 0 ? -1 : millisUntil(deadline);
        std::int64_t heldUntil = 0;
        if (watch_.holding()) {
            heldUntil = lastBytesAt_ + settings_.resultCodeGapMillis;
            const int gap = millisUntil(heldUntil);
            wait = wait < 0 || gap < wait ? gap : wait;
        }
        pollfd ready{fd_, POLLIN, 0};
        const int count = pollUnlessTerminated(&ready, 1, wait);
        if (count < 0 && errno == EINTR) {
            // SIGCHLD, SIGWINCH and the like: let the caller count the time again.
            return signalled().value_or(ReadResult{ReadStatus::kTimeout, 0});
        }
        if (count == 0) {
            if (watch_.holding() && monotonicMillis() >= heldUntil) {
                watch_.release(keys_);  // nothing followed: the caller's keys
                continue;
            }
            if (deadline >= 0 && monotonicMillis() >= deadline) {
                return {ReadStatus::kTimeout, 0};
            }
            continue;
        }
        if (count > 0 && (ready.revents & POLLIN)) {
            char block[kReadBlock];
            const ssize_t got = ::read(fd_, block, sizeof block);
            if (got > 0) {
                lastBytesAt_ = monotonicMillis();
                if (watch_.take(std::string_view(block, static_cast<std::size_t>(got)), keys_)) {
                    // The keys before the modem's words still count; nothing
                    // more is written to a modem in command mode.
                    gone_ = true;
                    goneReason_ = "the modem said NO CARRIER";
                }
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                return signalled().value_or(ReadResult{ReadStatus::kTimeout, 0});
            }
        }
        // End of input, EIO or POLLHUP: the carrier is gone.
        gone_ = true;
        return {ReadStatus::kGone, 0};
    }
}

bool SerialCallerLine::carrierDropped() {
    if (!dcdReadable_ || gone_ || lending_) {
        return false;
    }
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
        // A pty has no modem-control lines: its carrier shows only as the
        // modem's words.
        dcdReadable_ = false;
        return false;
    }
    if ((bits & TIOCM_CAR) != 0) {
        if (!carrierSeen_) {
            carrierSeen_ = true;
            watchCarrierInKernel();
        }
        return false;
    }
    // A line whose DCD was never up (a cable without it) tells nothing.
    if (carrierSeen_) {
        goneReason_ = "the carrier dropped (DCD low)";
        return true;
    }
    return false;
}

void SerialCallerLine::watchCarrierInKernel() {
    // With CLOCAL clear the driver itself hangs the line up when DCD falls
    // (EIO, end of input, POLLHUP), between two of our looks too.
    termios now{};
    if (::tcgetattr(fd_, &now) == 0 && (now.c_cflag & CLOCAL) != 0) {
        now.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
        ::tcsetattr(fd_, TCSANOW, &now);
    }
}

void SerialCallerLine::discardTypedAhead() {
    ::tcflush(fd_, TCIFLUSH);
    keys_.clear();
    keyPos_ = 0;
    // Held bytes are kept: they may yet be the modem's words.
}

void SerialCallerLine::lendToProgram() {
    // A second loan would save the ignored SIGHUP as the action to restore, and the real one would
    // be lost.
    if (lending_) {
        return;
    }
    ::tcgetattr(fd_, &lent_);
    // Freed so that the program can lock the line for itself.
    releaseLocks();
    struct sigaction ignore {};
    // The program may drop the carrier while it works, and that must not end this session.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGHUP, &ignore, &hupAction_);
    lending_ = true;
}

void SerialCallerLine::takeBackFromProgram() {
    if (!lending_) {
        return;
    }
    termios left{};
    if (::tcgetattr(fd_, &left) == 0) {
        termios back = lent_;
        if (cfgetospeed(&left) != B0) {
            cfsetospeed(&back, cfgetospeed(&left));
            cfsetispeed(&back, cfgetispeed(&left));
        }
        ::tcsetattr(fd_, TCSANOW, &back);
    } else {
        gone_ = true;
    }
    // The modem's result codes and echoes of the dialer's commands: read
    // and dropped until it has been quiet a moment, within a bound.
    discardTypedAhead();
    const std::int64_t bound = monotonicMillis() + settings_.drainBoundMillis;
    std::int64_t quietEnd = monotonicMillis() + settings_.quietMillis;
    while (!gone_) {
        const std::int64_t until = quietEnd < bound ? quietEnd : bound;
        pollfd wait{fd_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, millisUntil(until));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;  // quiet
        }
        if (!(wait.revents & POLLIN)) {
            gone_ = true;
            break;
        }
        unsigned char chatter[256];
        ssize_t got = ::read(fd_, chatter, sizeof chatter);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            gone_ = true;
            break;
        }
        if (monotonicMillis() >= bound) {
            break;
        }
        quietEnd = monotonicMillis() + settings_.quietMillis;
    }
    takeLocks();
    ::sigaction(SIGHUP, &hupAction_, nullptr);
    lending_ = false;
    // A new call, perhaps: its carrier is looked for afresh, and its first
    // bytes start a line.
    watch_.reset();
    carrierSeen_ = false;
}

void SerialCallerLine::hangUp() {
    // What was sent goes out first, for a few seconds at most (a line held
    // by flow control would never drain).
    const std::int64_t drainBound = monotonicMillis() + 3000;
    int queued = 0;
    while (zunkx::serial_line::outputQueued(fd_, &queued) == 0 && queued > 0 &&
           monotonicMillis() < drainBound) {
        sleepMillis(20);
    }
    termios now{};
    speed_t speed = ::tcgetattr(fd_, &now) == 0 ? cfgetospeed(&now) : B0;
    if (speed == B0) {
        speed = cfgetospeed(&found_);
    }
    // The carrier our own hang-up drops is no caller going: while the line
    // watches it (CLOCAL clear), its loss would hang this session up with
    // SIGHUP before the hang-up is done, as on a serial port.
    termios ignoring{};
    if (::tcgetattr(fd_, &ignoring) == 0 && (ignoring.c_cflag & CLOCAL) == 0) {
        ignoring.c_cflag |= CLOCAL;
        ::tcsetattr(fd_, TCSANOW, &ignoring);
    }
    zunkx::serial_line::DtrMethod method;
    zunkx::serial_line::setDtr(fd_, false, speed, &method);
    sleepMillis(settings_.dtrDropMillis);
    zunkx::serial_line::setDtr(fd_, true, speed, &method);
    gone_ = true;
    keys_.clear();
    keyPos_ = 0;
}

}  // namespace bbshost

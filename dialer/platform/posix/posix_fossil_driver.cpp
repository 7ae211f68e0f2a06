/*
 * Turns each FOSSIL register call into operations on a termios device. `call` picks the function
 * by AH and finds the port in `ports_`, which `initialise` fills only after the device has been
 * checked, locked, opened and configured; until then the other functions find no port. Reading
 * functions share a one-byte look-ahead, and a rise of DTR leaves a pending settle that the next
 * write carries out. Waits end at tick boundaries or at bounds from the settings, measured on the
 * tick source's clock. `closePorts` undoes the opening and empties the map.
 */
#include "dialer/platform/posix/posix_fossil_driver.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dialer/platform/posix/port_name.h"
#include "dialer/platform/posix/serial_line.h"
#include "dialer/platform/posix/stop_hang_up.h"

namespace zunkx {

namespace {

// poll reports these three whether or not they were asked for, so a wait for POLLIN alone still
// wakes when the line goes.
constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL;

std::string resolvedPath(const std::string& device) {
    char buffer[PATH_MAX];
    if (::realpath(device.c_str(), buffer) == nullptr) {
        return device;
    }
    return buffer;
}

// The name of group `gid`, empty when it has none.
std::string groupName(gid_t gid) {
    group entry{};
    group* found = nullptr;
    // An entry too large for this buffer makes the lookup fail, which also gives an empty name.
    // The name found points into the buffer, so it is returned as a string of its own.
    char buffer[4096];
    if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
        return {};
    }
    return found->gr_name;
}

}  // namespace

PosixDriverSettings processDriverSettings() {
    PosixDriverSettings s;
    const char* dir = std::getenv("ZUNKX_LOCK_DIR");
    // An empty variable counts as unset and leaves the default folder in place.
    if (dir != nullptr && dir[0] != '\0') {
        s.lockDir = dir;
    }
    s.self = ::getpid();
    s.ancestors = ancestorsOf(s.self);
    s.getEnv = [](const char* name) -> const char* { return std::getenv(name); };
    return s;
}

PosixFossilDriver::PosixFossilDriver(TickSource& ticks, Diagnostics& diagnostics,
                                     PosixDriverSettings settings)
    : ticks_(ticks),
      time_(ticks.time()),
      diagnostics_(diagnostics),
      settings_(std::move(settings)) {}

PosixFossilDriver::~PosixFossilDriver() {
    // Nobody said how the dialer ended: never hang up a call that may be up.
    closePorts(Ending::kCallUp);
}

// Starts from the settings found at opening and changes only the speed and, with the call up,
// HUPCL.
void PosixFossilDriver::closePorts(Ending ending) {
    for (auto& [number, port] : ports_) {
        if (port->fd < 0) {
            continue;
        }
        termios back = port->found;
        const speed_t now = serial_line::outputSpeed(port->fd);
        // The output speed is B0 when DTR was lowered through the speed. Giving that back would
        // leave DTR down, so the speed last set is used: 2400 set, then B0, gives back 2400.
        const speed_t speed = now != B0 ? now : port->speed;
        cfsetispeed(&back, speed);
        cfsetospeed(&back, speed);
        if (ending == Ending::kCallUp) {
            back.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        }
        ::tcsetattr(port->fd, TCSANOW, &back);
        // Must come before the close: once closed, the same descriptor number can be given to an
        // unrelated file.
        forgetStopLine(port->fd);
        ::close(port->fd);
        port->fd = -1;
        // Released only after the close, so that whoever takes the lock next does not find this
        // driver still holding the device open.
        port->lock.release();
    }
    // With the map empty, a later call does nothing. This keeps the destructor's kCallUp from
    // overriding an ending already carried out.
    ports_.clear();
}

// The environment is asked again at each call, and an empty value counts as unset.
std::string PosixFossilDriver::portSetting(int port) const {
    std::string name = "FOSSIL_PORT" + std::to_string(port);
    const char* value = settings_.getEnv ? settings_.getEnv(name.c_str()) : nullptr;
    if (value != nullptr && value[0] != '\0') {
        return value;
    }
    return "/dev/ttyS" + std::to_string(port);
}

std::string PosixFossilDriver::deviceForPort(int port) const {
    return parsePortName(portSetting(port)).device;
}

std::string PosixFossilDriver::deviceOrigin(int port) const {
    std::string name = "FOSSIL_PORT" + std::to_string(port);
    const char* value = settings_.getEnv ? settings_.getEnv(name.c_str()) : nullptr;
    if (value == nullptr || value[0] == '\0') {
        return name + " is not set";
    }
    // A rate of 0 means that none was given. With /dev/ttyUSB0@115200 on port 0 the answer is "set
    // by FOSSIL_PORT0, rate locked at 115200 bps".
    const long rate = parsePortName(value).lockedRate;
    return "set by " + name +
           (rate != 0 ? ", rate locked at " + std::to_string(rate) + " bps" : "");
}

// Null when the port is not open. The map owns the port, so the pointer holds until `closePorts`
// clears it.
PosixFossilDriver::Port* PosixFossilDriver::openPort(int port) {
    auto it = ports_.find(port);
    return it == ports_.end() ? nullptr : it->second.get();
}

std::uint16_t PosixFossilDriver::call(const FossilRegisters& regs) {
    ticks_.noteDriverCall();
    // DX is read as signed: FFFFh becomes port -1, which `initialise` refuses, not port 65535.
    const int port = static_cast<std::int16_t>(regs.dx);
    const auto function = static_cast<FossilFunction>(regs.ah);
    // Handled before the lookup because it is the one function that has to work on a port not yet
    // in the map.
    if (function == FossilFunction::kInitialise) {
        return initialise(port);
    }
    Port* p = openPort(port);
    switch (function) {
        case FossilFunction::kPeek:
        case FossilFunction::kReceiveWait:
            if (p == nullptr) {
                sleepToNextTick();
                return kNothingWaiting;
            }
            return function == FossilFunction::kPeek ? peek(*p) : receive(*p);
        case FossilFunction::kSetSpeed:
            return p == nullptr ? 0 : setSpeed(*p, regs.al);
        case FossilFunction::kSetDtr:
            if (p != nullptr) {
                setDtr(*p, regs.al != 0);
            }
            return 0;
        case FossilFunction::kFlushOutput:
            if (p != nullptr) {
                drain(*p);
            }
            return 0;
        case FossilFunction::kWriteBlock:
            return p == nullptr ? 0 : write(*p, regs);
        default:
            return 0;
    }
}

std::uint16_t PosixFossilDriver::initialise(int port) {
    // A repeated opening leaves DTR, the look-ahead byte and any pending settle alone, so a reply
    // already on its way is not discarded.
    if (Port* open = openPort(port)) {
        serial_line::setRaw8N1(open->fd);
        return kFossilSignature;
    }
    // The port stays local until every step has succeeded. A refused one never enters the map, so
    // opening it can be tried again.
    auto p = std::make_unique<Port>();
    const PortName name = port < 0 ? PortName{} : parsePortName(portSetting(port));
    p->device = port < 0 ? "FOSSIL port " + std::to_string(port) : name.device;
    LineFailure failure;
    bool foundRead = false;
    // Undoes whatever has been done so far, then reports. The error number comes in as an argument
    // because the cleanup calls may change errno.
    auto refuse = [&](LineError error, int sysErrno) -> std::uint16_t {
        failure.error = error;
        failure.sysErrno = sysErrno;
        if (p->fd >= 0) {
            // Before the settings have been read, `found` is all zeros and must not be written to
            // the line.
            if (foundRead) {
                ::tcsetattr(p->fd, TCSANOW, &p->found);
            }
            ::close(p->fd);
            p->fd = -1;
        }
        p->lock.release();
        diagnostics_.report(lineFailureMessage(p->device, failure, "zunkx"));
        return 0;
    };
    if (port < 0) {
        return refuse(LineError::kNoSuchPort, 0);
    }
    if (name.lockedRate != 0) {
        p->lockedSpeed = serial_line::speedOfRate(name.lockedRate);
        // B0 also stands for "not locked", so an unknown rate such as 12345 has to be refused
        // here; otherwise the port would run unlocked without a word.
        if (p->lockedSpeed == B0) {
            failure.rate = name.lockedRate;
            return refuse(LineError::kUnknownRate, 0);
        }
    }
    // A sysop reading the output of a dial that failed must not have to
    // guess which line it was, nor why that one.
    diagnostics_.note("FOSSIL port " + std::to_string(port) + " is " + p->device + " (" +
                      deviceOrigin(port) + ")");
    // Checked before anything opens the device: opening a busy line could
    // disturb the call on it.
    struct stat st {};
    if (::stat(p->device.c_str(), &st) != 0) {
        return refuse(LineError::kDeviceMissing, errno);
    }
    if (!S_ISCHR(st.st_mode)) {
        return refuse(LineError::kNotATerminal, 0);
    }
    const std::string resolved = resolvedPath(p->device);
    const bool pty = isPseudoTerminal(resolved);
    const std::string target = lockTarget(p->device, resolved);
    // An empty target means that no lock file is wanted, and `acquire` is then not called. When it
    // fails, it has put the reason in `failure`.
    if (!target.empty() && !p->lock.acquire(settings_.lockDir, target, settings_.self,
                                            settings_.ancestors, &failure)) {
        return refuse(failure.error, failure.sysErrno);
    }
    // O_NONBLOCK keeps the open from waiting for carrier and lets `readOne` tell an empty line by
    // EAGAIN. O_NOCTTY keeps the line from becoming the controlling terminal, where its hang-up
    // would signal the dialer.
    p->fd = ::open(p->device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (p->fd < 0) {
        // Saved first, since looking up the group may change errno.
        const int e = errno;
        failure.deviceGroup = groupName(st.st_gid);
        return refuse(LineError::kOpenFailed, e);
    }
    // Being a character device is not enough: /dev/null is one, yet no terminal.
    if (!::isatty(p->fd)) {
        return refuse(LineError::kNotATerminal, 0);
    }
    if (!pty && !takeFlock(p->fd)) {
        return refuse(LineError::kInUse, 0);
    }
    if (::tcgetattr(p->fd, &p->found) != 0) {
        return refuse(LineError::kConfigureFailed, errno);
    }
    // From here on a refusal also puts the line's settings back.
    foundRead = true;
    if (int e = serial_line::setRaw8N1(p->fd); e != 0) {
        return refuse(LineError::kConfigureFailed, e);
    }
    // Done before the speed is read below, so that `speed` takes the locked rate and a DTR rise
    // through B0 returns to it.
    if (p->lockedSpeed != B0) {
        if (int e = serial_line::setSpeed(p->fd, p->lockedSpeed); e != 0) {
            return refuse(LineError::kConfigureFailed, e);
        }
    }
    speed_t current = serial_line::outputSpeed(p->fd);
    // A line found at B0 keeps the default of B9600, because going "back" to B0 would never raise
    // DTR.
    if (current != B0) {
        p->speed = current;
    }
    // Raising DTR waits for the modem to settle and discards what it said.
    setDtr(*p, true);
    // Comes after the last step that can be refused, as `refuse` has no matching `forgetStopLine`.
    noteStopLine(p->fd);
    ports_[port] = std::move(p);
    return kFossilSignature;
}

std::uint16_t PosixFossilDriver::setSpeed(Port& p, std::uint8_t lineControl) {
    speed_t speed = p.speed;
    // `p.speed` changes only on success, so a later DTR rise does not return to a speed the line
    // did not take.
    if (serial_line::setLineControl(p.fd, lineControl, p.lockedSpeed, &speed) == 0) {
        p.speed = speed;
    }
    return 0x6000;  // transmitter holding register and shift register empty
}

void PosixFossilDriver::setDtr(Port& p, bool raise) {
    serial_line::DtrMethod method;
    int e = serial_line::setDtr(p.fd, raise, p.speed, &method);
    // One flag serves both directions: after a failed raise, a failed lowering is not reported
    // either.
    if (e != 0 && !p.dtrFailureReported) {
        p.dtrFailureReported = true;
        diagnostics_.report(p.device + ": cannot " + (raise ? "raise" : "lower") +
                            " DTR: " + std::strerror(e));
    }
    if (raise) {
        // What the modem said while DTR was low answers nothing we sent, and
        // its answer to the rise ("OK", maybe late) will not either: the
        // next write waits for it to pass.
        discard(p);
        p.settlePending = true;
        p.risenAtNs = time_.monotonicNs();
    }
}

// Drops what has arrived; false when the line turned out to be hung up.
bool PosixFossilDriver::discard(Port& p) {
    // Input can sit in the kernel's queue, in the look-ahead, or arrive in between, so all three
    // are emptied. The last read also shows whether the line is still there.
    serial_line::discardInput(p.fd);
    p.lookAhead = -1;
    std::uint8_t byte = 0;
    ReadResult r;
    while ((r = readOne(p, &byte)) == ReadResult::kByte) {
    }
    return r != ReadResult::kHungUp;
}

void PosixFossilDriver::settle(Port& p) {
    // Cleared first, so only one write waits for each rise, even if the modem never falls quiet.
    p.settlePending = false;
    const std::int64_t bound = time_.monotonicNs() + settings_.settleBoundNs;
    while (discard(p)) {
        // The wait ends at the later of two times, cut to the bound. With the defaults, a write
        // 100 ms after the rise waits until 500 ms, not 300; a byte at 450 ms moves the end to 650
        // ms.
        std::int64_t quietEnd = time_.monotonicNs() + settings_.quietNs;
        if (quietEnd < p.risenAtNs + settings_.settleNs) {
            quietEnd = p.risenAtNs + settings_.settleNs;
        }
        if (quietEnd > bound) {
            quietEnd = bound;
        }
        const short events = time_.waitFor(p.fd, POLLIN, quietEnd);
        // Quiet, gone, or talking past the bound: the command goes now.
        if (!(events & POLLIN) || (events & kHangUpEvents) || time_.monotonicNs() >= bound) {
            discard(p);
            return;
        }
    }
}

void PosixFossilDriver::drain(Port& p) {
    const std::int64_t deadline = time_.monotonicNs() + settings_.drainBoundNs;
    for (;;) {
        int queued = 0;
        const int e = settings_.outputQueued ? settings_.outputQueued(p.fd, &queued)
                                             : serial_line::outputQueued(p.fd, &queued);
        // A failed query ends the wait just as an empty queue does, without a report.
        if (e != 0 || queued <= 0) {
            return;
        }
        std::int64_t now = time_.monotonicNs();
        if (now >= deadline) {
            if (!p.drainFailureReported) {
                p.drainFailureReported = true;
                diagnostics_.report(p.device + ": output not sent after " +
                                    std::to_string(settings_.drainBoundNs / kNanosPerSecond) +
                                    " s; going on");
            }
            return;
        }
        std::int64_t next = ticks_.nextBoundaryNs();
        // Cutting the last sleep to the deadline makes the wait end at the bound, not at the tick
        // after it.
        time_.sleepUntil(next < deadline ? next : deadline);
    }
}

PosixFossilDriver::ReadResult PosixFossilDriver::readOne(Port& p, std::uint8_t* byte) {
    for (;;) {
        ssize_t n = ::read(p.fd, byte, 1);
        if (n == 1) {
            return ReadResult::kByte;
        }
        // A read of 0 is taken as a hang-up, which relies on VMIN being at least 1; with VMIN 0 a
        // merely silent line could read as 0 too.
        if (n == 0) {
            return ReadResult::kHungUp;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::kNothing : ReadResult::kHungUp;
    }
}

void PosixFossilDriver::sleepToNextTick() {
    time_.sleepUntil(ticks_.nextBoundaryNs());
}

std::uint16_t PosixFossilDriver::peek(Port& p) {
    if (p.lookAhead >= 0) {
        return static_cast<std::uint16_t>(p.lookAhead);
    }
    std::uint8_t byte = 0;
    ReadResult r = readOne(p, &byte);
    if (r == ReadResult::kNothing) {
        // Nothing can be seen before the deadline the program waits on (or
        // the next tick) except a byte: wait for either, so a reply is
        // noticed at once and a silent line costs no wakeups.
        short events = time_.waitFor(p.fd, POLLIN, ticks_.wakeNs());
        // POLLIN is looked at first, so bytes that came just before a hang-up are still delivered.
        if (events & POLLIN) {
            r = readOne(p, &byte);
        } else if (events & kHangUpEvents) {
            r = ReadResult::kHungUp;
        }
    }
    if (r == ReadResult::kByte) {
        // Kept as an int with -1 for "none", so that the byte FFh stays a character and is
        // answered as 00FFh.
        p.lookAhead = byte;
        return byte;
    }
    // poll returns at once on a hung-up line, so without this sleep a peeking loop would spin.
    if (r == ReadResult::kHungUp) {
        sleepToNextTick();
    }
    return kNothingWaiting;
}

std::uint16_t PosixFossilDriver::receive(Port& p) {
    if (p.lookAhead >= 0) {
        auto byte = static_cast<std::uint16_t>(p.lookAhead);
        p.lookAhead = -1;
        return byte;
    }
    // Fixed once, outside the loop, so that wakeups without a byte do not extend it. Each round
    // reads before it checks the time, so a byte arriving right at the deadline is still taken.
    const std::int64_t deadline = time_.monotonicNs() + settings_.receiveBoundNs;
    for (;;) {
        std::uint8_t byte = 0;
        ReadResult r = readOne(p, &byte);
        if (r == ReadResult::kByte) {
            return byte;
        }
        if (r == ReadResult::kHungUp) {
            sleepToNextTick();
            return kNothingWaiting;
        }
        if (time_.monotonicNs() >= deadline) {
            return kNothingWaiting;
        }
        short events = time_.waitFor(p.fd, POLLIN, deadline);
        if ((events & kHangUpEvents) && !(events & POLLIN)) {
            sleepToNextTick();
            return kNothingWaiting;
        }
    }
}

std::uint16_t PosixFossilDriver::write(Port& p, const FossilRegisters& regs) {
    // Returns before the settle, so an empty write does not use up the pending wait.
    if (regs.cx == 0 || regs.buffer == nullptr) {
        return 0;
    }
    if (p.settlePending) {
        settle(p);
    }
    ssize_t n;
    do {
        n = ::write(p.fd, regs.buffer, regs.cx);
    } while (n < 0 && errno == EINTR);
    // May be fewer than CX; the caller has to send the rest again.
    if (n > 0) {
        return static_cast<std::uint16_t>(n);
    }
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
        // Full: let the caller come back when there may be room.
        time_.waitFor(p.fd, POLLOUT, ticks_.wakeNs());
        return 0;
    }
    if (!p.writeFailureReported) {
        p.writeFailureReported = true;
        diagnostics_.report(p.device + ": write: " + std::strerror(errno) +
                            "; the line is gone, output dropped");
    }
    // Claims that all was taken, since an answer of 0 would have the caller retry on a dead line.
    return regs.cx;
}

}  // namespace zunkx

/*
 * Gets a session exclusive use of one dial-out modem and opens it. claimDialOutLine tries the
 * devices in order and, if some are merely busy, tells the caller and waits for a release,
 * sweeping again until one is held or the time is up. Its result carries the lock along with the
 * entry as written, rate included, which is the form openDialOutLine takes.
 */
#include "host/dialout/dial_out_claim.h"

#include <cstring>

#include "dialer/platform/posix/port_name.h"
#include "dialer/platform/posix/serial_line.h"
#include "host/dialout/dial_out.h"
#include "host/lines/serial_caller_line.h"
#include "host/session/not_available_line.h"

namespace bbshost::dialout {

namespace {

// One try of every device in order.
struct Sweep {
    std::unique_ptr<HeldLine> held;
    std::string device;
    bool anyBusy = false;
    std::vector<std::string> busy;      // what holds each busy one
    std::vector<std::string> unusable;  // why each other one cannot be used
};

// Stops at the first device it can claim, so the list's order is the order of preference and the
// two lists of reasons cover just the devices before it.
Sweep sweep(const std::vector<std::string>& devices, LineLocks& locks) {
    Sweep result;
    for (const std::string& entry : devices) {
        // Locks go by the bare device name; "/dev/ttyS1@57600" is claimed as /dev/ttyS1, while the
        // entry keeps its rate for the dialer.
        ClaimAttempt attempt = locks.claim(deviceWithoutRate(entry));
        if (attempt) {
            result.held = std::move(*attempt);
            result.device = entry;
            return result;
        }
        if (attempt.fault().failure == ClaimFailure::kUnusable) {
            result.unusable.push_back(attempt.fault().message);
        } else {
            result.anyBusy = true;
            result.busy.push_back(attempt.fault().message);
        }
    }
    return result;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& one : texts) {
        text += (text.empty() ? "" : "; ") + one;
    }
    return text;
}

// Rounds to the nearest second: 1499 ms gives "1 s", 1500 ms gives "2 s".
std::string seconds(std::int64_t millis) {
    return std::to_string((millis + 500) / 1000) + " s";
}

}  // namespace

Result<HeldDialOutLine, ClaimRefusal> claimDialOutLine(const std::vector<std::string>& devices,
                                                       int waitSeconds,
                                                       const DialOutClaimParts& parts) {
    Sweep first = sweep(devices, parts.locks);
    // Logged even when a later device was claimed, so the sysop hears of a broken modem that
    // others are covering for.
    for (const std::string& why : first.unusable) {
        parts.log("dial-out line passed over: " + why);
    }
    if (first.held) {
        return HeldDialOutLine{std::move(first.held), first.device};
    }
    // Busy lines free up; a missing or broken one waits for the sysop.
    auto none = [&](const std::string& why, const char* told = kNoLineFree) {
        parts.tellCaller(told);
        // Compares pointers, not text: the flag is true only when the kNoLineFree constant itself
        // was passed or left as the default.
        return ClaimRefusal{why, told == kNoLineFree};
    };
    // Waiting is pointless when nothing is busy, as no release could then bring a line.
    if (!first.anyBusy) {
        return none("no dial-out line can be used: " + joined(first.unusable), kNotAvailableLine);
    }
    if (waitSeconds <= 0) {
        return none("every dial-out line is busy (" + joined(first.busy) +
                    "), and DIALOUTWAIT is 0");
    }
    parts.tellCaller(kAllLinesBusy);
    parts.log("every dial-out line is busy (" + joined(first.busy) + "); the caller waits up to " +
              std::to_string(waitSeconds) + " s for one");
    const std::int64_t start = parts.clock.monotonicMillis();
    // Widened before multiplying, so the product is worked out in 64 bits.
    const std::int64_t deadline = start + static_cast<std::int64_t>(waitSeconds) * 1000;
    std::vector<std::string> lastBusy = first.busy;
    for (;;) {
        const std::int64_t left = deadline - parts.clock.monotonicMillis();
        // The time left is worked out anew each round, so releases that bring no line do not
        // lengthen the wait; it is held at 0 once the deadline has passed.
        const WaitEnd end = parts.locks.waitForRelease(left > 0 ? left : 0);
        if (end == WaitEnd::kSignal) {
            return none("the wait for a dial-out line was ended by a signal");
        }
        // Tried once more when the time is up too: a holder that died
        // without a word (a stale UUCP lock) is found then.
        Sweep again = sweep(devices, parts.locks);
        if (again.held) {
            parts.log("dial-out line " + deviceWithoutRate(again.device) + " came free after " +
                      seconds(parts.clock.monotonicMillis() - start));
            return HeldDialOutLine{std::move(again.held), again.device};
        }
        // The busy devices may have turned unusable during the wait, which ends it early with the
        // other message to the caller.
        if (!again.anyBusy) {
            return none("no dial-out line can be used: " + joined(again.unusable),
                        kNotAvailableLine);
        }
        lastBusy = again.busy;
        // The clock is asked as well, because a stream of releases could keep kTimeUp from ever
        // being returned.
        if (end == WaitEnd::kTimeUp || parts.clock.monotonicMillis() >= deadline) {
            return none("no dial-out line came free in " + std::to_string(waitSeconds) + " s (" +
                        joined(lastBusy) + ")");
        }
    }
}

void tellCallerOnLine(CallerLine& line, const std::string& text, bool cp437) {
    static const std::string kEllipsis = "\u2026";
    std::string shown = text;
    // Each round removes one ellipsis and puts in plain dots, so the search runs out; without
    // cp437 the loop ends before its first search.
    for (std::size_t at; cp437 && (at = shown.find(kEllipsis)) != std::string::npos;) {
        shown.replace(at, kEllipsis.size(), "...");
    }
    line.write("\r\n" + shown + "\r\n");
    line.flush();
}

// Opens the device and, if the entry names a rate, proves that the line runs at it. On a fault the
// unique_ptr destroys the opened line, so the caller gets either a usable line or nothing.
Result<std::unique_ptr<CallerLine>> openDialOutLine(const std::string& entry) {
    const zunkx::PortName name = zunkx::parsePortName(entry);
    auto opened = SerialCallerLine::open(name.device, processSerialLineSettings());
    if (!opened) {
        return Fault{opened.fault().message};
    }
    std::unique_ptr<SerialCallerLine> line = std::move(opened).value();
    // The dialer locks the port at this rate: a line that cannot run at it
    // is found now, before anything is dialled.
    if (name.lockedRate != 0) {
        const speed_t speed = zunkx::serial_line::speedOfRate(name.lockedRate);
        const int e = speed == B0 ? EINVAL : zunkx::serial_line::setSpeed(line->fd(), speed);
        // The speed is read back because setting terminal attributes can report success when only
        // some of them took effect. With no error number to show for such a mismatch, EINVAL
        // supplies the text.
        if (e != 0 || zunkx::serial_line::outputSpeed(line->fd()) != speed) {
            return Fault{name.device + ": cannot run at " + std::to_string(name.lockedRate) +
                         " bps: " + std::strerror(e != 0 ? e : EINVAL)};
        }
    }
    return std::unique_ptr<CallerLine>(std::move(line));
}

}  // namespace bbshost::dialout

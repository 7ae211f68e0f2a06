#pragma once
// Taking the dial-out line for one call-back: the first device of the
// list (DIALOUTDEVICE) that no other session holds is taken, before the
// dialer runs, and held until the session's dialogue on it is over.  When
// every one is busy the caller is told so in one line and waits, in one
// blocking wait per release (line_locks.h), for up to DIALOUTWAIT seconds;
// when none comes free the caller is told to try again later and nothing
// is dialled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/lines/caller_line.h"
#include "host/lines/line_locks.h"
#include "host/session/clock.h"

namespace bbshost::dialout {

// What the caller reads, each as one line.
inline constexpr const char* kAllLinesBusy = "All call-back lines are busy; waiting for one\u2026";
inline constexpr const char* kNoLineFree = "No call-back line is free now; please try again later.";

// A dial-out line taken: held until this goes.
struct HeldDialOutLine {
    std::unique_ptr<HeldLine> held;  // never null
    std::string device;              // the list's entry taken, as written (a rate kept)
};

// No line was taken, and nothing may be dialled.
struct ClaimRefusal {
    std::string why;    // for bbs.log
    bool busy = false;  // the lines were busy, not unusable
};

struct DialOutClaimParts {
    LineLocks& locks;
    Clock& clock;
    std::function<void(const std::string&)> tellCaller;  // one line for the caller
    std::function<void(const std::string&)> log;         // one line for bbs.log
};

// `devices` as DialOutLine::devices has them; `waitSeconds` DIALOUTWAIT.
// A device that cannot be used at all (missing, no lock folder) is logged
// and passed over; with none busy there is nothing to wait for, and the
// caller is told the call-back is not available (kNotAvailableLine): the
// sysop must see to it, and trying again later would not help.  Fails,
// with the caller told, when no line was taken.
Result<HeldDialOutLine, ClaimRefusal> claimDialOutLine(const std::vector<std::string>& devices,
                                                       int waitSeconds,
                                                       const DialOutClaimParts& parts);

// Says `text` (a line of the wait) to the caller on `line`, on a line of its
// own and sent at once.  Code page 437 (`cp437`) has no ellipsis: "..."
// there.
void tellCallerOnLine(CallerLine& line, const std::string& text, bool cp437);

// Claims `entry`'s device ("DEVICE" or "DEVICE@RATE", as the dialer is
// given it) as a serial caller line (host/lines/serial_caller_line.h: its
// UUCP lock and flock, raw 8N1, never waiting for carrier, never our
// controlling terminal; loss of carrier is the caller gone, hangUp() drops
// DTR), at the locked rate when there is one, as the dialer will set it
// up.  A one-line fault naming the device when it cannot.  The door opens
// it before the caller's record is written and lends it to the dialer
// right away, taking it back after.
[[nodiscard]] Result<std::unique_ptr<CallerLine>> openDialOutLine(const std::string& entry);

}  // namespace bbshost::dialout

#pragma once
// Holding a line for the whole of one session's dialogue on it, so that no
// two sessions ever use one line at once: the door before its dialer runs,
// bbs-host --line for the caller's own line.  line_claim.h has the real
// locks; tests use a fake.

#include <cstdint>
#include <memory>
#include <string>

#include "host/base/result.h"

namespace bbshost {

// A line this session holds; given up when destroyed.
class HeldLine {
  public:
    virtual ~HeldLine() = default;
    // The line proved to be no line (not a terminal, not to be opened):
    // gives it up and removes what this session made to hold it, so that a
    // refusal leaves nothing behind in the lock folder.  No session could
    // use such a device either.
    virtual void dropUnusable() {}
};

// Why a line was not taken.
enum class ClaimFailure {
    kHeldBySession,  // another bbs-host session holds it
    kHeldByProgram,  // a UUCP lock of another live program (mgetty, minicom)
    kUnusable,       // no such device, no lock folder, ...: waiting will not help
};

// A line not taken.
struct ClaimRefused {
    ClaimFailure failure = ClaimFailure::kUnusable;
    std::string message;  // one line naming the device
};

// The line taken (never null), or why not.
using ClaimAttempt = Result<std::unique_ptr<HeldLine>, ClaimRefused>;

// How a wait for a line to come free ended.
enum class WaitEnd {
    kChanged,  // a line found held may be free now: try again
    kTimeUp,   // the time given passed
    kSignal,   // a termination signal came (the caller or the BBS is going)
};

class LineLocks {
  public:
    virtual ~LineLocks() = default;
    // Takes `device` (any name of it) for this session, or says why not.
    virtual ClaimAttempt claim(const std::string& device) = 0;
    // Blocks until a line that claim() found held may have come free, or
    // for at most `millis`; never returns kChanged without such an event.
    virtual WaitEnd waitForRelease(std::int64_t millis) = 0;
};

}  // namespace bbshost

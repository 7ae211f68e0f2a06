#pragma once
// How a session ended, as a value, and the one rule that turns it into
// bbs-host's exit status.
//
// A session ends in one of two ways:
//   - the module's entry returns (after endModule or hangUp), and the mode
//     that started it calls BbsHost::finishSession;
//   - the caller is gone while the host waits for a key (end of input, the
//     time limit, a termination signal, any wait after the hang-up): the
//     host does the log-off work at once and throws SessionEnded, which
//     unwinds through the module back to the mode (runSession,
//     host/modes/session_run.h).  The tests take the same path.
//
// Unwinding through the module is sound: zunk.so is C++ built with
// exceptions and unwind tables (module/CMakeLists.txt turns neither off),
// its entry bbs_module_entry is extern "C" but not noexcept, and no frame
// of it catches, is noexcept, or holds anything but trivially destructible
// data (module/endings.h).  So no hard exit remains: the line is put back
// and the summary shown by the mode's own code and destructors.  A module
// built without unwind tables, or with a noexcept frame between its entry
// and a host call, would end the process in std::terminate instead; such
// a module would need a hard exit in BbsHost::endSession.

#include <string>
#include <string_view>

namespace bbshost {

// Exit statuses of bbs-host.
inline constexpr int kExitModuleEnded = 0;
inline constexpr int kExitBoardOrUsage = 2;
inline constexpr int kExitHungUp = 10;
// The module ended with the caller online, but the caller's record could
// not be written back: the package must not take the session for a success.
// A hang-up end keeps 10, which the package needs to drop the caller.
inline constexpr int kExitRecordNotWritten = 3;

enum class Ending {
    kModuleEnded,   // the module ended, the caller still online
    kModuleHungUp,  // the module hung up (a later wait for a key included)
    kCallerGone,    // end of input while a key was awaited
    kTimeUp,        // the caller's time ran out while a key was awaited
    kSignal,        // a termination signal (while waiting, or pending at the end)
};

struct SessionEnd {
    Ending how = Ending::kModuleEnded;
    bool recordLost = false;  // the caller's record could not be written back
    bool grantLost = false;   // ... and with it a grant the module gave
    // The module hung up or the caller is gone: the package drops the line.
    bool dropped() const { return how != Ending::kModuleEnded; }
};

// The exit status of a session that ended so.
int exitStatus(const SessionEnd& end);

// How it ended, for bbs.log and the summary ("the caller's time is up");
// `goneReason` is the line's word for an end of input (CallerLine::goneReason).
std::string describeEnding(Ending how, std::string_view goneReason);

// Thrown by the host's key read when the caller is gone; the log-off work
// is done and `status` is finishSession's.  Deliberately no std::exception:
// only runSession (and tests standing in for it) catch it, and the modes'
// last guard (host/modes/fault_guard.h) must never take it for a fault.
struct SessionEnded {
    int status;
};

}  // namespace bbshost

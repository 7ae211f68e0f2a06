#include "host/session/session_end.h"

namespace bbshost {

int exitStatus(const SessionEnd& end) {
    // Nothing promised goes unstored without a word: a lost grant is a
    // failed final write even after a hang-up.
    if (end.grantLost) {
        return kExitRecordNotWritten;
    }
    if (end.dropped()) {
        return kExitHungUp;
    }
    if (end.recordLost) {
        return kExitRecordNotWritten;
    }
    return kExitModuleEnded;
}

std::string describeEnding(Ending how, std::string_view goneReason) {
    switch (how) {
        case Ending::kCallerGone:
            return "the caller is gone (" + std::string(goneReason) + ")";
        case Ending::kTimeUp:
            return "the caller's time is up";
        case Ending::kSignal:
            return "stopped by a signal";
        case Ending::kModuleHungUp:
            return "the module hung up";
        case Ending::kModuleEnded:
            break;
    }
    return "the module ended, caller online";
}

}  // namespace bbshost

/*
 * Runs a mode's body and turns an exception that escapes it into a refusal with an exit status,
 * naming the fault by its type.
 */
#include "host/modes/fault_guard.h"

#include <exception>
#include <new>
#include <string>

#include "host/session/bbs_host.h"

namespace bbshost {

std::string currentFaultText() {
    try {
        // Rethrows the exception in hand to sort it by type; with none in hand, a bare throw ends
        // in std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown fault";
    }
}

int refusingFaults(MessageSink& messages, const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        const std::string why = currentFaultText();
        // The refusal itself may fail the same way; nothing more can be done.
        try {
            return messages.refuse("cannot go on: " + why, "cannot go on: " + why);
        } catch (...) {
            return kExitBoardOrUsage;
        }
    }
}

}  // namespace bbshost

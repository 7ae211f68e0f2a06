/*
 * Sets up a fresh module state around the host's services and runs the module's own display calls
 * on it. Settings, the caller's record and the text file go in before the first draw, and the
 * state ends with the call.
 */
#include "host/session/gate_refusal.h"

#include "module/banner.h"
#include "module/bounded_text.h"
#include "module/consent_gates.h"
#include "module/message_display.h"
#include "module/module_state.h"

namespace bbshost {

void showAttemptGate(ringcheck::HostServices& host, const char* textFileName) {
    ringcheck::ModuleState state;
    state.host = &host;
    state.files = &ringcheck::platformFileAccess();
    ringcheck::loadSettings(host, state.settings);
    state.storedRecord = host.currentUser();
    ringcheck::copyText(state.callerName, sizeof state.callerName, state.storedRecord.name);
    // The open is tried only when copyText reports success; otherwise the steps below run without
    // it.
    if (ringcheck::copyText(state.textFileName, sizeof state.textFileName, textFileName)) {
        state.textFile.open(*state.files, state.textFileName);
    }
    ringcheck::drawBanner(state);
    host.gotoXY(1, 4);
    host.setColor(7);
    ringcheck::seekMessage(state, "MSG13");
    ringcheck::showMessage(state);
    if (ringcheck::isYesKey(state, ringcheck::askYesNo(state))) {
        ringcheck::leaveSysopNote(state, ringcheck::kNoteRingcheck);
    }
    state.textFile.close();
}

}  // namespace bbshost

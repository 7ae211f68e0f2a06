/*
 * Shows the caller a code, launches the dialer and acts on its exit code. The code is derived from
 * the clock and stays in the state after the return. Exit code 0 alone lets the run go on; any
 * other level, and a command that does not fit, goes through one function that does not return.
 */
#include "module/code_and_dial.h"

#include "module/callback_code.h"
#include "module/dialer_command.h"
#include "module/endings.h"
#include "module/flag_list.h"
#include "module/message_display.h"

namespace ringcheck {
namespace {

void show(ModuleState& state, const char* key) {
    seekMessage(state, key);
    showMessage(state);
}

}  // namespace

void showCodeAndDial(ModuleState& state) {
    HostServices& host = *state.host;
    host.setColor(7);
    show(state, "MSG21");
    state.callbackCode = callbackCodeForSeconds(state.clock->nowSeconds());
    host.setColor(3);
    host.termPrintf("\n%d\n\n", static_cast<int>(state.callbackCode));
    host.setColor(6);
    show(state, "MSG06");
    host.waitKey();
    host.setColor(7);
    show(state, "MSG07");

    // Marked before dialling, so a caller who never gets through is stopped
    // by the attempt gate next time.
    setFlagList(host.currentUser().flags, state.settings.atmptFlags);

    // A command too long for the host is refused, never cut into other
    // arguments (docs/behaviour-module.md).
    if (!composeDialerCommand(state.menuData, sizeof state.menuData, state.dialerName, state.number,
                              state.settings)) {
        // Does not return, so the emptied menuData never reaches menu function 7.
        endForDialerLevel(state, kCommandRefusedLevel);
    }
    host.runMenuFunction(7, state.menuData);
    const int level = host.lastErrorLevel();
    // Compared as a full int: cut to 16 bits, 65536 would pass for 0 and count as a successful
    // call-back.
    if (level != 0) {
        endForDialerLevel(state, level);
    }
}

void endForDialerLevel(ModuleState& state, int level) {
    HostServices& host = *state.host;
    host.setColor(1);
    // The cases need no break, since each one finishes in an ending that does not come back. A new
    // case must do the same, or it would run on into the next one's text.
    switch (level) {
        case kLocalCallerLevel:
            host.termPrintf("Local operation not possible. Press any key to continue.\n");
            host.waitKey();
            host.setColor(7);
            endQuietly(state);
        case kNoFossilDriverLevel:
            host.termPrintf("Fossil driver not loaded.");
            endWithHangUp(state);
        case kDialFailedLevel:
            host.logLine(0, "Ringcheck failed for user %s", state.callerName);
            host.termPrintf("Ringcheck failed for user %s\n", state.callerName);
            endWithHangUp(state);
        case kModemNotReadyLevel:
            host.termPrintf("Modem initialisation error. Didn't respond\n");
            host.logLine(0, "Modem initialisation error. Didn't respond");
            endWithHangUp(state);
        default:
            host.termPrintf("Error %i while shelling dialing program\n", level);
            host.logLine(0, "Error while shelling dialing program. Errorlevel %i", level);
            endWithHangUp(state);
    }
}

}  // namespace ringcheck

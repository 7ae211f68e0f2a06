/*
 * Puts yes/no questions to the caller and turns the answers into a return, a note to the sysop or
 * a hang-up. Each stage shows its message before it asks, and the upper-cased answer is matched
 * against BOOLANSWER as it stands. A stage that returns lets the run go on; otherwise it hangs up,
 * whether or not a note was left.
 */
#include "module/consent_gates.h"

#include "module/ascii_case.h"
#include "module/bounded_text.h"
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

bool isYesKey(const ModuleState& state, char answer) {
    return answer != '\0' && answer == state.settings.boolAnswer[0];
}

bool isNoKey(const ModuleState& state, char answer) {
    const char* keys = state.settings.boolAnswer;
    // The first character is tested before the second is read, because the byte behind an empty
    // BOOLANSWER's terminator means nothing.
    return answer != '\0' && keys[0] != '\0' && answer == keys[1];
}

char askYesNo(ModuleState& state) {
    return toUpperAscii(state.host->askChoice(state.settings.boolAnswer));
}

void leaveSysopNote(ModuleState& state, const char* suffix) {
    // SYSOPAREA (at most 4) and the longest suffix always fit in menuData.
    copyText(state.menuData, sizeof state.menuData, state.settings.sysopArea);
    appendText(state.menuData, sizeof state.menuData, suffix);
    state.host->runMenuFunction(27, state.menuData);
}

void consentStage(ModuleState& state) {
    HostServices& host = *state.host;
    host.gotoXY(1, 4);
    host.setColor(7);
    show(state, "MSG15");
    // Only the no key refuses; any other answer, '\0' included, counts as consent.
    if (!isNoKey(state, askYesNo(state))) {
        return;
    }
    host.setColor(7);
    show(state, "MSG16");
    if (isYesKey(state, askYesNo(state))) {
        leaveSysopNote(state, kNoteNotWanted);
    }
    host.setColor(7);
    show(state, "MSG17");
    host.waitKey();
    endWithHangUp(state);
}

void attemptGate(ModuleState& state) {
    HostServices& host = *state.host;
    if (!holdsAllFlags(host.currentUser().flags, state.settings.atmptFlags)) {
        return;
    }
    host.gotoXY(1, 4);
    host.setColor(7);
    show(state, "MSG13");
    if (isYesKey(state, askYesNo(state))) {
        leaveSysopNote(state, kNoteRingcheck);
    }
    endWithHangUp(state);
}

}  // namespace ringcheck

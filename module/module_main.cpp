#include "module/module_main.h"

#include "module/ascii_case.h"
#include "module/banner.h"
#include "module/bounded_text.h"
#include "module/code_and_dial.h"
#include "module/consent_gates.h"
#include "module/dialer_command.h"
#include "module/endings.h"
#include "module/flag_list.h"
#include "module/module_state.h"
#include "module/number_choice.h"
#include "module/verify_caller.h"

namespace ringcheck {
namespace {

// Start-up steps 1 and 2: names from the arguments.  Nothing is cut: a name
// that does not fit is marked refused (docs/behaviour-module.md).
void takeArguments(ModuleState& state, std::int16_t argc, const char* const argv[]) {
    copyText(state.textFileName, sizeof state.textFileName, kDefaultTextFileName);
    if (argc == 2 && argv[1] != nullptr &&
        !copyText(state.textFileName, sizeof state.textFileName, argv[1])) {
        state.textFileNameRefused = true;
    }
    const char* name = argc >= 1 ? argv[0] : nullptr;
    if (name == nullptr || !copyText(state.moduleName, sizeof state.moduleName, name)) {
        state.moduleNameRefused = true;
        return;
    }
    // Only a name that passes the name test is ever used for the dialer,
    // and "zunk" plus "x.exe" always fits.
    composeDialerName(state.dialerName, sizeof state.dialerName, state.moduleName);
}

void startUpAndStages(ModuleState& state) {
    HostServices& host = *state.host;
    readBbsName(host, state.settings);

    if (state.moduleNameRefused || !equalIgnoringCase(state.moduleName, kExpectedModuleName)) {
        host.termPrintf("\n\nSorry, this pex file MUST have the name ZUNK.PEX!!\n");
        host.termPrintf("Press any key to continue.\n");
        host.waitKey();
        endQuietly(state);
    }

    host.readUserRecord(state.storedRecord, host.currentUserRecordNo());
    // Whatever a host left there, every later use of a field stays inside it
    // (docs/behaviour-module.md).
    state.storedRecord.name[kUserTextSize - 1] = '\0';
    state.storedRecord.voiceNumber[kUserTextSize - 1] = '\0';
    state.storedRecord.dataNumber[kUserTextSize - 1] = '\0';

    readTestFlags(host, state.settings);
    if (holdsAllFlags(host.currentUser().flags, state.settings.testFlags)) {
        endQuietly(state);
    }

    drawBanner(state);

    if (state.textFileNameRefused || !state.textFile.open(*state.files, state.textFileName)) {
        host.setColor(1);
        host.termPrintf("Ringcheck textdata file missing. Press any key to continue.\n");
        host.waitKey();
        endQuietly(state);
    }

    loadSettings(host, state.settings);
    copyText(state.callerName, sizeof state.callerName, state.storedRecord.name);

    consentStage(state);
    drawBanner(state);
    attemptGate(state);
    chooseNumber(state);
    drawBanner(state);
    showCodeAndDial(state);
    drawBanner(state);
    verifyCaller(state);
}

}  // namespace

int moduleMain(HostServices& host, std::int16_t argc, const char* const argv[]) {
    return moduleMain(host, argc, argv, platformFileAccess(), platformSecondsClock());
}

int moduleMain(HostServices& host, std::int16_t argc, const char* const argv[], FileAccess& files,
               SecondsClock& clock) {
    ModuleState state;
    state.host = &host;
    state.files = &files;
    state.clock = &clock;
    takeArguments(state, argc, argv);
    runStages(state, startUpAndStages);
    // Every path leaves through an ending, which has closed the file; this
    // only keeps a future path that forgets from leaking it.
    state.textFile.close();
    return 0;
}

}  // namespace ringcheck

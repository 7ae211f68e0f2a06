/*
 * Lets the caller type the call-back code within a short time allowance, then grants or refuses.
 * The entry point saves the time left, loops over the prompt and passes the saved minutes to one
 * of two endings, neither of which returns. Grants change the host's live user, while the level
 * rule and the record written back use the stored copy in the module state.
 */
#include "module/verify_caller.h"

#include <cstdint>

#include "module/consent_gates.h"
#include "module/decimal_value.h"
#include "module/endings.h"
#include "module/flag_list.h"
#include "module/message_display.h"

namespace ringcheck {
namespace {

constexpr int kCodeEntryChars = 15;
constexpr int kCodeEntryMode = 3;

// A line of 79 blanks, over the wrong-code message.
constexpr char kBlankLine[] =
    "                                        "
    "                                       ";
static_assert(sizeof kBlankLine == 80);

void show(ModuleState& state, const char* key) {
    seekMessage(state, key);
    showMessage(state);
}

// Looks the prompt up again on each try. The comparison is on 16 bits, so 65577 (65536 + 41)
// matches the code 41.
bool askForCode(ModuleState& state) {
    HostServices& host = *state.host;
    host.setColor(3);
    seekMessage(state, "MSG09");
    host.gotoXY(1, 6);
    showMessage(state);
    host.setColor(7);
    char codeEntry[kCodeEntryChars + 1] = {};
    host.inputLine(codeEntry, kCodeEntryChars, kCodeEntryMode);
    // Ends the text at the buffer's last byte, whatever the input call left there.
    codeEntry[kCodeEntryChars] = '\0';
    return decimalValue16(codeEntry) == state.callbackCode;
}

[[noreturn]] void succeed(ModuleState& state, std::int16_t savedMinutes) {
    HostServices& host = *state.host;
    host.setColor(7);
    seekMessage(state, "MSG12");
    host.termPrintf("\n\n");
    showMessage(state);
    host.logLine(0, "Ringcheck successful for user %s at number %s", state.callerName,
                 state.number);

    // Each list is looked up right before it is applied, and cleared before
    // granting, so a flag in both lists ends up set.
    rereadAttemptFlags(host, state.settings);
    // With live flags A and C, a clear list "AC" and a set list "A", this leaves none and the
    // grant below brings A back. The other order would lose A.
    clearFlagList(host.currentUser().flags, state.settings.atmptFlags);
    readSetFlags(host, state.settings);
    setFlagList(host.currentUser().flags, state.settings.setFlags);
    readSetLevel(host, state.settings);
    const std::uint16_t level = decimalValue16(state.settings.setLevel);
    // Zero, which text without leading digits also gives, means no change. With a stored level of
    // 100, a setting of 10 applies and 100 does not, even when the live level is 90.
    if (level != 0 && level < state.storedRecord.level) {
        host.currentUser().level = level;
    }
    // Writes the stored copy, so the flags and level just granted are not in this write; they
    // stand in the live user.
    host.writeUserRecord(state.storedRecord, host.currentUserRecordNo());
    host.waitKey();
    host.adjustTimeLeft(savedMinutes);
    host.refreshStatus();
    endWithHangUp(state);
}

// The note is an offer only: either answer goes on to the farewell, the returned minutes and the
// hang-up.
[[noreturn]] void fail(ModuleState& state, std::int16_t savedMinutes) {
    HostServices& host = *state.host;
    host.setColor(7);
    show(state, "MSG14");
    if (isYesKey(state, askYesNo(state))) {
        leaveSysopNote(state, kNoteRingcheck);
    }
    host.setColor(1);
    show(state, "MSG11");
    host.adjustTimeLeft(savedMinutes);
    host.refreshStatus();
    endWithHangUp(state);
}

}  // namespace

void verifyCaller(ModuleState& state) {
    HostServices& host = *state.host;
    const auto savedMinutes = static_cast<std::int16_t>(host.timeLeft());
    // The host takes a difference, not a total: with 42 minutes left this adds -37. The endings
    // add the saved 42 to whatever then remains.
    host.adjustTimeLeft(5 - savedMinutes);
    host.refreshStatus();
    host.setColor(3);
    host.gotoXY(1, 4);
    show(state, "MSG08");
    for (std::int16_t wrongEntries = 0; wrongEntries <= 2; ++wrongEntries) {
        if (askForCode(state)) {
            // Does not return, so a right entry needs no break and the line after the loop is
            // reached only after three wrong ones.
            succeed(state, savedMinutes);
        }
        host.gotoXY(1, 8);
        host.setColor(1);
        show(state, "MSG10");
        // The key wait keeps the message on screen until it has been read; only then is its row
        // blanked for the next try.
        host.waitKey();
        host.gotoXY(1, 8);
        host.setColor(7);
        host.termPrintf("%s\n", kBlankLine);
    }
    fail(state, savedMinutes);
}

}  // namespace ringcheck

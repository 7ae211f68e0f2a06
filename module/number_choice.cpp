#include "module/number_choice.h"

#include <cstring>

#include "module/bounded_text.h"
#include "module/consent_gates.h"
#include "module/endings.h"
#include "module/message_display.h"

namespace ringcheck {
namespace {

void show(ModuleState& state, const char* key) {
    seekMessage(state, key);
    showMessage(state);
}

void removeNetPrefix(char* number, const char* prefix) {
    const std::size_t prefixLength = std::strlen(prefix);
    const std::size_t length = std::strlen(number);
    if (prefixLength == 0 || length <= prefixLength ||
        std::strncmp(number, prefix, prefixLength) != 0) {
        return;
    }
    // The prefix goes together with the separator that follows it.
    std::memmove(number, number + prefixLength + 1, length - prefixLength);
}

// True when the digits of `number` begin with the digits among the first
// `length` characters of `prefix`; false for a prefix without a digit.
bool digitsBeginWith(const char* number, const char* prefix, std::size_t length) {
    bool anyDigit = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (!isDialDigit(prefix[i])) {
            continue;
        }
        anyDigit = true;
        while (*number != '\0' && !isDialDigit(*number)) {
            ++number;
        }
        // The end of the number stops here too: a shorter number never matches.
        if (*number != prefix[i]) {
            return false;
        }
        ++number;
    }
    return anyDigit;
}

// The log line that tells the sysop why a caller got "MSG05".  An empty
// number (a caller without a data number) is routine and goes unlogged.
void logUndiallable(ModuleState& state) {
    const NumberCheck check = checkDialCharacters(state.number);
    if (check.fault == NumberFault::kNoDigit) {
        state.host->logLine(0, "Ringcheck cannot dial the number of user %s: it holds no digit",
                            state.callerName);
    } else if (check.fault == NumberFault::kOtherCharacter) {
        char shown[kShownCharacterSize];
        showCharacter(check.character, shown);
        state.host->logLine(0,
                            "Ringcheck cannot dial the number of user %s: it holds %s "
                            "(only digits and - ( ) . / are dialled)",
                            state.callerName, shown);
    }
}

}  // namespace

NumberVerdict judgeNumber(char* number, const ModuleSettings& settings) {
    removeNetPrefix(number, settings.netNumber);
    if (matchesForbiddenPrefix(number, settings.noNumbers)) {
        return NumberVerdict::kForbidden;
    }
    return checkDialCharacters(number).fault == NumberFault::kNone ? NumberVerdict::kDial
                                                                   : NumberVerdict::kUndiallable;
}

bool matchesForbiddenPrefix(const char* number, const char* prefixes) {
    const char* start = prefixes;
    while (*start != '\0') {
        // The character at the start belongs to the prefix, whatever it is.
        const char* end = start + 1;
        while (*end != '\0' && *end != ' ') {
            ++end;
        }
        if (digitsBeginWith(number, start, static_cast<std::size_t>(end - start))) {
            return true;
        }
        if (*end == '\0') {
            break;
        }
        start = end + 1;
    }
    return false;
}

void chooseNumber(ModuleState& state) {
    HostServices& host = *state.host;
    host.setColor(7);
    host.gotoXY(1, 4);
    show(state, "MSG01");
    host.setColor(2);
    host.termPrintf("\n1 ");
    host.setColor(7);
    show(state, "MSG02");
    host.setColor(2);
    host.termPrintf("\n2 ");
    host.setColor(7);
    show(state, "MSG03");
    host.setColor(7);
    host.termPrintf("\n");
    show(state, "MSG04");
    const char key = host.askChoice("12");
    const UserRecord& record = state.storedRecord;
    // Both fields have the size of `number`, so the copy always fits.
    copyText(state.number, sizeof state.number,
             key == '2' ? record.dataNumber : record.voiceNumber);
    screenNumber(state);
}

void screenNumber(ModuleState& state) {
    HostServices& host = *state.host;
    const NumberVerdict verdict = judgeNumber(state.number, state.settings);
    if (verdict == NumberVerdict::kForbidden) {
        host.setColor(7);
        show(state, "MSG18");
        host.setColor(7);
        show(state, "MSG19");
        if (isYesKey(state, askYesNo(state))) {
            leaveSysopNote(state, kNotePrefix);
        }
        host.setColor(7);
        show(state, "MSG20");
        host.waitKey();
        endWithHangUp(state);
    }
    host.setColor(2);
    if (verdict == NumberVerdict::kUndiallable) {
        // Logged first: a caller who drops at the key wait leaves it too.
        logUndiallable(state);
        host.setColor(1);
        show(state, "MSG05");
        host.waitKey();
        endQuietly(state);
    }
}

}  // namespace ringcheck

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

bool cannotBeDialled(const char* number) {
    if (number[0] == '\0') {
        return true;
    }
    for (; *number != '\0'; ++number) {
        const auto c = static_cast<unsigned char>(*number);
        // A control character would act as a command on the modem
        // (docs/behaviour-module.md).
        if (c == ' ' || c < 32 || c == 127) {
            return true;
        }
    }
    return false;
}

}  // namespace

NumberVerdict judgeNumber(char* number, const ModuleSettings& settings) {
    removeNetPrefix(number, settings.netNumber);
    if (matchesForbiddenPrefix(number, settings.noNumbers)) {
        return NumberVerdict::kForbidden;
    }
    return cannotBeDialled(number) ? NumberVerdict::kUndiallable : NumberVerdict::kDial;
}

bool matchesForbiddenPrefix(const char* number, const char* prefixes) {
    const char* start = prefixes;
    while (*start != '\0') {
        // The character at the start belongs to the prefix, whatever it is.
        const char* end = start + 1;
        while (*end != '\0' && *end != ' ') {
            ++end;
        }
        const std::size_t length = static_cast<std::size_t>(end - start);
        if (std::strncmp(number, start, length) == 0 && std::strlen(number) >= length) {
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
        host.setColor(1);
        show(state, "MSG05");
        host.waitKey();
        endQuietly(state);
    }
}

}  // namespace ringcheck

#include "module/message_display.h"

#include "module/ascii_case.h"

namespace ringcheck {
namespace {

constexpr int kKeyLength = 5;

void readPiece(ModuleState& state) {
    state.textFile.readLine(state.lineBuffer, kLinePieceChars);
}

void writeCharacters(HostServices& host, const char* from, const char* to) {
    for (; from < to; ++from) {
        host.termPrintf("%c", *from);
    }
}

const char* endOf(const char* text) {
    while (*text != '\0') {
        ++text;
    }
    return text;
}

const char* findChar(const char* text, char wanted) {
    for (; *text != '\0'; ++text) {
        if (*text == wanted) {
            return text;
        }
    }
    return nullptr;
}

}  // namespace

void seekMessage(ModuleState& state, const char* key) {
    state.textFile.rewind();
    for (;;) {
        readPiece(state);
        // The end comes first: a key on a last line without line end is
        // not found.
        if (state.textFile.atEnd()) {
            return;
        }
        if (prefixEqualIgnoringCase(state.lineBuffer, key, kKeyLength)) {
            return;
        }
    }
}

void showMessage(ModuleState& state) {
    for (;;) {
        state.lineBuffer[0] = '\0';
        readPiece(state);
        const bool terminator = state.lineBuffer[0] == '*';
        if (!terminator) {
            showMessageLine(state);
        }
        if (terminator || state.textFile.atEnd()) {
            return;
        }
    }
}

void showMessageLine(ModuleState& state) {
    HostServices& host = *state.host;
    const char* line = state.lineBuffer;
    const char* end = endOf(line);
    const char* open = findChar(line, '<');
    if (open == nullptr) {
        writeCharacters(host, line, end);
        return;
    }
    writeCharacters(host, line, open);
    const UserRecord& record = state.storedRecord;
    switch (open[1]) {
        case 'V':
            host.termPrintf("%s", record.voiceNumber);
            break;
        case 'D':
            host.termPrintf("%s", record.dataNumber);
            break;
        case 'N':
            host.termPrintf("%s", record.name);
            break;
        default:
            break;
    }
    // The first ">" from the letter on closes the macro; one before the "<"
    // is ordinary text.
    const char* close = findChar(open + 1, '>');
    if (close == nullptr) {
        return;
    }
    writeCharacters(host, close + 1, end);
}

}  // namespace ringcheck

/*
 * Finds a keyed block in the text data file and writes its body to the host's screen, piece by
 * piece. seekMessage leaves the read position just behind the key line and showMessage carries on
 * from there, so they run in that order on one open file. Both read into state.lineBuffer, which
 * the next read overwrites; showMessageLine takes its text from that buffer and its macro values
 * from state.storedRecord.
 */
#include "module/message_display.h"

#include "module/ascii_case.h"

namespace ringcheck {
namespace {

constexpr int kKeyLength = 5;

void readPiece(ModuleState& state) {
    readMessagePiece(state.textFile, state.lineBuffer);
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

// Unlike keys, macro letters are matched by exact case, so "a<v>b" shows as "ab".
MacroValue valueOfLetter(char letter) {
    switch (letter) {
        case 'V':
            return MacroValue::kVoiceNumber;
        case 'D':
            return MacroValue::kDataNumber;
        case 'N':
            return MacroValue::kName;
        default:
            return MacroValue::kNothing;
    }
}

}  // namespace

int readMessagePiece(TextFile& file, char* piece) {
    return file.readLine(piece, kLinePieceChars);
}

// Keys ignore letter case, as DOS names do (docs/behaviour-module.md).
bool beginsWithKey(const char* line, const char* key) {
    return prefixEqualIgnoringCase(line, key, kKeyLength);
}

bool isKeyLineOf(const TextFile& file, const char* piece, const char* key) {
    // The end comes first: a key on a last line without line end is not
    // found.
    return !file.atEnd() && beginsWithKey(piece, key);
}

bool endsMessageBlock(const char* piece) {
    return piece[0] == '*';
}

Macro findMacro(const char* line) {
    Macro macro;
    macro.open = findChar(line, '<');
    if (macro.open == nullptr) {
        return macro;
    }
    // Reading open[1] stays inside the text even when "<" is the last character: it is then the
    // terminator, which gives kNothing.
    macro.value = valueOfLetter(macro.open[1]);
    // The first ">" from the letter on closes the macro; one before the "<"
    // is ordinary text (docs/behaviour-module.md).
    macro.close = findChar(macro.open + 1, '>');
    return macro;
}

void seekMessage(ModuleState& state, const char* key) {
    state.textFile.rewind();
    for (;;) {
        readPiece(state);
        // The end is tested here as well because isKeyLineOf is false there; without this test a
        // missing key would keep the loop running.
        if (state.textFile.atEnd() || isKeyLineOf(state.textFile, state.lineBuffer, key)) {
            return;
        }
    }
}

void showMessage(ModuleState& state) {
    for (;;) {
        state.lineBuffer[0] = '\0';
        readPiece(state);
        const bool terminator = endsMessageBlock(state.lineBuffer);
        if (!terminator) {
            showMessageLine(state);
        }
        // The end is checked after the piece is shown, so "last" without a line end still reaches
        // the screen.
        if (terminator || state.textFile.atEnd()) {
            return;
        }
    }
}

void showMessageLine(ModuleState& state) {
    HostServices& host = *state.host;
    const char* line = state.lineBuffer;
    const char* end = endOf(line);
    const Macro macro = findMacro(line);
    if (macro.open == nullptr) {
        writeCharacters(host, line, end);
        return;
    }
    writeCharacters(host, line, macro.open);
    const UserRecord& record = state.storedRecord;
    switch (macro.value) {
        case MacroValue::kVoiceNumber:
            host.termPrintf("%s", record.voiceNumber);
            break;
        case MacroValue::kDataNumber:
            host.termPrintf("%s", record.dataNumber);
            break;
        case MacroValue::kName:
            host.termPrintf("%s", record.name);
            break;
        case MacroValue::kNothing:
            break;
    }
    if (macro.close == nullptr) {
        return;
    }
    // The rest is copied without another macro search: "<V> <D>" gives the voice number followed
    // by a literal " <D>".
    writeCharacters(host, macro.close + 1, end);
}

}  // namespace ringcheck

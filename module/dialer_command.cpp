/*
 * Builds the dialer's file name and its command line. The command's pieces stand in one ordered
 * list that both the composer and the length count walk, so the two cannot disagree about order or
 * blanks. Both composers leave an empty buffer when something does not fit.
 */
#include "module/dialer_command.h"

#include <cstring>

#include "module/bounded_text.h"

namespace ringcheck {
namespace {

constexpr const char* kOptionCodes = "*N*H*Q*W*Y*S";
// Must match the list in piecesOf: a shorter list would leave null pointers for the loops to read
// as text.
constexpr int kPieceCount = 15;

// Every piece behind the option codes, in order.
struct Pieces {
    const char* text[kPieceCount];
};

Pieces piecesOf(const char* dialerName, const char* number, const ModuleSettings& settings) {
    return {{dialerName, " *P *B ", number, " ", settings.delay, " ", settings.modemRes, " ",
             settings.modemInit, " ", settings.dialCmd, " ", settings.response, " ",
             settings.attempts}};
}

}  // namespace

bool composeDialerName(char* name, int size, const char* moduleName) {
    if (!copyText(name, size, moduleName) || !appendText(name, size, "x.exe")) {
        if (size > 0) {
            name[0] = '\0';
        }
        return false;
    }
    return true;
}

bool composeDialerCommand(char* command, int size, const char* dialerName, const char* number,
                          const ModuleSettings& settings) {
    bool fits = copyText(command, size, kOptionCodes);
    for (const char* piece : piecesOf(dialerName, number, settings).text) {
        // Once a piece has failed nothing more is appended; otherwise a shorter later piece could
        // slip into the remaining room.
        fits = fits && appendText(command, size, piece);
    }
    if (!fits && size > 0) {
        command[0] = '\0';
    }
    return fits;
}

int dialerCommandLength(const char* dialerName, const char* number,
                        const ModuleSettings& settings) {
    std::size_t length = std::strlen(kOptionCodes);
    for (const char* piece : piecesOf(dialerName, number, settings).text) {
        length += std::strlen(piece);
    }
    return static_cast<int>(length);
}

}  // namespace ringcheck

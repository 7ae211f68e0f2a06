#include "module/dialer_command.h"

#include "module/bounded_text.h"

namespace ringcheck {

bool composeDialerCommand(char* command, int size, const char* dialerName, const char* number,
                          const ModuleSettings& settings) {
    const char* const pieces[] = {dialerName,
                                  " *P *B ",
                                  number,
                                  " ",
                                  settings.delay,
                                  " ",
                                  settings.modemRes,
                                  " ",
                                  settings.modemInit,
                                  " ",
                                  settings.dialCmd,
                                  " ",
                                  settings.response,
                                  " ",
                                  settings.attempts};
    bool fits = copyText(command, size, "*N*H*Q*W*Y*S");
    for (const char* piece : pieces) {
        fits = fits && appendText(command, size, piece);
    }
    if (!fits && size > 0) {
        command[0] = '\0';
    }
    return fits;
}

}  // namespace ringcheck

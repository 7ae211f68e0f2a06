#pragma once
// The command that menu function 7 runs the dialer with: host option codes,
// the dialer's file name, " *P *B " for the host to fill in, then the
// number and the settings, one blank between each.

#include "module/module_settings.h"

namespace ringcheck {

// The dialer's file name for the module named `moduleName`: the name and
// "x.exe", into `name` (room for `size` bytes).  False, `name` empty, when
// it does not fit.
bool composeDialerName(char* name, int size, const char* moduleName);

// Composes "*N*H*Q*W*Y*S" + dialerName + " *P *B " + number + " " DELAY
// + " " MODEMRES + " " MODEMINIT + " " DIALCMD + " " RESPONSE
// + " " ATTEMPTS into `command` (room for `size` bytes).  Values go in as
// they are.  A command that does not fit is refused, never cut (a cut
// would hand the dialer different arguments): false, `command` empty.
bool composeDialerCommand(char* command, int size, const char* dialerName, const char* number,
                          const ModuleSettings& settings);

// The length, terminator excluded, of the command composeDialerCommand
// composes from the same pieces, whether or not it fits a buffer.
int dialerCommandLength(const char* dialerName, const char* number, const ModuleSettings& settings);

}  // namespace ringcheck

#pragma once
// The command that menu function 7 runs the dialer with: host option codes,
// the dialer's file name, " *P *B " for the host to fill in, then the
// number and the settings, one blank between each.

#include "module/module_settings.h"

namespace ringcheck {

// Composes "*N*H*Q*W*Y*S" + dialerName + " *P *B " + number + " " DELAY
// + " " MODEMRES + " " MODEMINIT + " " DIALCMD + " " RESPONSE
// + " " ATTEMPTS into `command` (room for `size` bytes).  Values go in as
// they are.  A command that does not fit is refused, never cut (a cut
// would hand the dialer different arguments): false, `command` empty.
bool composeDialerCommand(char* command, int size, const char* dialerName, const char* number,
                          const ModuleSettings& settings);

}  // namespace ringcheck

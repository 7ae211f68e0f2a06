#pragma once
// The dial-out modem line as the caller's line, once the dialer has called
// the caller back and left the call up.

#include <memory>
#include <string>

#include "host/caller_line.h"

namespace bbshost::door {

// Opens `device` (without waiting for carrier) as the caller's line in raw
// mode.  Null, with a one-line `error`, when it cannot be opened or is no
// terminal.
std::unique_ptr<CallerLine> openModemLine(const std::string& device, std::string& error);

}  // namespace bbshost::door

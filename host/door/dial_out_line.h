#pragma once
// The dial-out modem line as the caller's line, once the dialer has called
// the caller back and left the call up.

#include <memory>
#include <string>

#include "host/lines/caller_line.h"

namespace bbshost::door {

// Claims `device` as a serial caller line (host/serial_caller_line.h: its
// UUCP lock and flock, raw 8N1, never waiting for carrier, never our
// controlling terminal; loss of carrier is the caller gone, hangUp() drops
// DTR).  Null, with a one-line `error` naming the device, when it cannot.
// The door lends it to the dialer right away and takes it back after.
std::unique_ptr<CallerLine> openDialOutLine(const std::string& device, std::string& error);

}  // namespace bbshost::door

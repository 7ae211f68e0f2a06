#pragma once
// The dial-out modem line as the caller's line, once the dialer has called
// the caller back and left the call up.

#include <memory>
#include <string>

#include "host/lines/caller_line.h"

namespace bbshost::door {

// Claims `entry`'s device ("DEVICE" or "DEVICE@RATE", as the dialer is
// given it) as a serial caller line (host/serial_caller_line.h: its UUCP
// lock and flock, raw 8N1, never waiting for carrier, never our
// controlling terminal; loss of carrier is the caller gone, hangUp() drops
// DTR), at the locked rate when there is one, as the dialer will set it
// up.  Null, with a one-line `error` naming the device, when it cannot.
// The door opens it before the caller's record is written and lends it to
// the dialer right away, taking it back after.
std::unique_ptr<CallerLine> openDialOutLine(const std::string& entry, std::string& error);

}  // namespace bbshost::door

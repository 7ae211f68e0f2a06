#pragma once
// bbs-host --line: the caller's modem line for one session.

#include <memory>
#include <optional>
#include <string>

#include "host/base/result.h"
#include "host/lines/line_locks.h"
#include "host/lines/serial_caller_line.h"

namespace bbshost {

// Claims the line DEVICE ("-": standard input; see SerialCallerLine::open)
// with the process's settings, and gets the process ready to serve on it:
//   - the programs the host runs find the line with no setting of their
//     own: FOSSIL_PORTn (n = port - 1) is set to the line's device when it
//     is unset or empty (a sysop's own value, a locked rate say, wins),
//     with "@RATE" after it when `lockedRate` is given (the board's
//     LINERATE);
//   - standard output and error that are the line itself (as mgetty leaves
//     them) are pointed at /dev/null: a message of the host must never
//     reach the caller's modem, least of all in command mode after the
//     hang-up. Everything the host says is in bbs.log as well.
//   - before the line is opened the session takes it (line_claim.h) into
//     `held`, for the whole session: no other session (a door dialling out
//     on it, a second --line) uses it meanwhile; one that holds it refuses
//     this one ("DEVICE: in use by another bbs-host session (lock PATH)").
// Fails with one line naming the device when the line cannot be claimed;
// nothing is changed then.  `lockedRate`, when given, is handed to the
// dialer with the device ("DEVICE@RATE").
Result<std::unique_ptr<SerialCallerLine>> openCallerModemLine(const std::string& device, int port,
                                                              std::optional<long> lockedRate,
                                                              std::unique_ptr<HeldLine>& held);

// Sets FOSSIL_PORTn (n = port - 1) to `device` unless it holds a value;
// nothing for a port below 1, which the dialer cannot use.
void lendLineToPrograms(int port, const std::string& device);

}  // namespace bbshost

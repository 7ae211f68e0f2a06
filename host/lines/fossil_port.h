#pragma once
// Which device the dialer drives for a FOSSIL port, by the dialer's own
// rule: FOSSIL_PORT(N-1) names it ("DEVICE" or "DEVICE@RATE"), else port N
// is /dev/ttyS(N-1).  The host claims, opens and lends that same device, so
// it asks here and nowhere else.

#include <functional>
#include <string>

namespace bbshost {

// FOSSIL_PORT(N-1), the variable the dialer reads for port N (1-based).
std::string fossilVariable(int port);

// The device of port N when the variable names none: /dev/ttyS(N-1).
std::string defaultPortDevice(int port);

// The variable's value when it is set and not empty (a locked rate kept),
// else defaultPortDevice.  `environment` looks a variable up (getenv).
std::string portEntry(int port, const std::function<const char*(const char*)>& environment);

}  // namespace bbshost

#pragma once
// Which device the dialer drives for a FOSSIL port, by the dialer's own
// rule: FOSSIL_PORT(N-1) names it ("DEVICE" or "DEVICE@RATE"), else port N
// is /dev/ttyS(N-1).  The host claims, opens and lends that same device, so
// it asks here and nowhere else.

#include <functional>
#include <string>

#include "host/base/result.h"

namespace bbshost {

// FOSSIL_PORT(N-1), the variable the dialer reads for port N (1-based).
std::string fossilVariable(int port);

// The device of port N when the variable names none: /dev/ttyS(N-1).
std::string defaultPortDevice(int port);

// The variable's value when it is set and not empty (a locked rate kept),
// else defaultPortDevice.  `environment` looks a variable up (getenv).
std::string portEntry(int port, const std::function<const char*(const char*)>& environment);

// Nothing when port N's device can be opened as the dialer opens it (it is
// there, a terminal, and this process may read and write it); else a fault
// naming the port, the device and why, with the fix for a permission
// fault ("add its user to group dialout", as the dialer says).  The device
// is opened without waiting for carrier and closed again, never set up.
[[nodiscard]] Status portDeviceUsable(int port,
                                      const std::function<const char*(const char*)>& environment);

}  // namespace bbshost

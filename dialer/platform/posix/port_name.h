#pragma once
// A FOSSIL port's device as a sysop names it: "DEVICE", or "DEVICE@RATE"
// for a locked rate (FOSSIL_PORT0=/dev/ttyUSB0@115200).  One rule for the
// dialer, which opens the device, and for bbs-host, which claims and opens
// the same device before the dialer runs.

#include <optional>
#include <string>

namespace zunkx {

struct PortName {
    std::string device;
    long lockedRate = 0;  // 0: not locked
};

// "@" followed by one to eight digits is a rate; any other "@" belongs to
// the device's name, as does one at the very start.
PortName parsePortName(const std::string& value);

// Why `value` holds a rate that is no rate, when it does: an "@" with
// nothing behind it, or behind it what begins as a number but is none
// ("@11520O", "@-1", "@99999999999"), or digits no serial line runs at
// ("@0", "@12345").  The dialer would take the first kind for part of the
// device's name and the last for a port it cannot open, after the caller's
// attempt is marked; a sysop wants to hear of either before a call.
std::optional<std::string> portRateProblem(const std::string& value);

}  // namespace zunkx

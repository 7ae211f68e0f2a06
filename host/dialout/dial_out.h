#pragma once
// The sysop's dial-out modem, on which the call-back goes out.  A caller on
// telnet cannot be called back over the telnet session, so the door calls
// on a modem of the board's own; a line session does when the dialer's
// FOSSIL port names another device than the caller's line.
//
// It comes from the command line (--port N --speed BPS) or, for what the
// command line leaves out, from the board's [bbs-host] DIALOUTPORT,
// DIALOUTSPEED, DIALOUTDEVICE and DIALOUTWAIT (host/config/host_settings.h,
// where each value is parsed and its faults named).  With no speed there is
// no dial-out line: the module is told the caller is at the local console
// (speed 0), and the dialer reports exactly that.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/config/host_settings.h"

namespace bbshost::dialout {

struct DialOutLine {
    int port = 1;    // the FOSSIL port number "*P" becomes, 1-based
    long speed = 0;  // the speed "*B" becomes; 0: no dial-out line
    // The devices the session may dial out on, in the order it tries them,
    // each as the dialer is to be given it in FOSSIL_PORT(N-1) (a locked
    // rate, "@115200", kept): DIALOUTDEVICE's list, else the port's device
    // (host/lines/fossil_port.h).  Empty when there is no dial-out line.
    std::vector<std::string> devices;
    // The first of them without its rate, the one a board with one modem
    // has.
    std::string device;
    // The devices came from DIALOUTDEVICE, so the dialer must be told the
    // one chosen; else it finds it by itself.
    bool fromSetting = false;
    // DIALOUTWAIT: how long a caller waits for a free line.
    int waitSeconds = kDefaultDialOutWait;

    bool configured() const { return speed > 0; }
};

// Chooses the line.  `port` and `speed` are the command line's values when
// given, else the board's.  `environment` looks a variable up (getenv).  A
// fault for a port without a speed, a command-line value out of range (port
// 1-255, speed 0-32767, the dialer's 16-bit speed), or a FOSSIL_PORT(N-1)
// whose "@RATE" is no rate (deviceRateProblem).
[[nodiscard]] Result<DialOutLine> chooseDialOutLine(
    std::optional<long> port, std::optional<long> speed, const HostSettings& board,
    const std::function<const char*(const char*)>& environment);

// A device name as the dialer takes it, without a locked rate ("@115200").
std::string deviceWithoutRate(const std::string& value);

// A fault naming `origin` (where `entry` was written: "FOSSIL_PORT0") when
// `entry`'s "@RATE" is no rate, by the dialer's rule for its ports.
[[nodiscard]] Status deviceRateProblem(const std::string& origin, const std::string& entry);

}  // namespace bbshost::dialout

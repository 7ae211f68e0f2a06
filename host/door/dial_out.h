#pragma once
// The sysop's dial-out modem, on which the door calls the caller back.  A
// caller on telnet cannot be called back over the telnet session, so the
// call goes out on a modem of the board's own.
//
// It comes from the command line (--port N --speed BPS) or, for what the
// command line leaves out, from the board's settings.ini:
//
//   [bbs-host]
//   DIALOUTPORT=1               FOSSIL port N, the dialer's FOSSIL_PORT(N-1)
//   DIALOUTSPEED=2400           the speed the dialer sets; 0 or absent: none
//   DIALOUTDEVICE=/dev/ttyUSB0  optional: the device behind that port, or
//                               several, comma-separated (a board with a
//                               few modems on one number), each a session
//                               takes only while no other session has it
//   DIALOUTWAIT=60              seconds a caller waits when every one of
//                               them is busy (0: no wait), default 60
//
// With no speed there is no dial-out line: the module is told the caller is
// at the local console (speed 0), and the dialer reports exactly that.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/board/settings_file.h"

namespace bbshost::door {

inline constexpr const char* kHostSettings = "bbs-host";
inline constexpr int kDefaultDialOutWait = 60;
inline constexpr long kLongestDialOutWait = 3600;

struct DialOutLine {
    int port = 1;    // the FOSSIL port number "*P" becomes, 1-based
    long speed = 0;  // the speed "*B" becomes; 0: no dial-out line
    // The devices the session may dial out on, in the order it tries them,
    // each as the dialer is to be given it in FOSSIL_PORT(N-1) (a locked
    // rate, "@115200", kept): DIALOUTDEVICE's list, else FOSSIL_PORT(N-1),
    // else /dev/ttyS(N-1).  Empty when there is no dial-out line.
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
// given.  `environment` looks a variable up (getenv in the door).  A port
// without a speed, or a value that is no number in range (port 1-255, speed
// 0-32767, the dialer's 16-bit speed, a wait of 0-3600 s), or a device list
// with an empty name in it, or a device whose "@RATE" is no rate
// (deviceRateProblem), gives a one-line refusal.
std::optional<std::string> chooseDialOutLine(
    std::optional<long> port, std::optional<long> speed, const SettingsFile& settings,
    const std::function<const char*(const char*)>& environment, DialOutLine& line);

// DIALOUTWAIT of [bbs-host] into `seconds` (left as it is when absent); a
// one-line refusal when it is no whole number from 0 to 3600.
std::optional<std::string> chooseDialOutWait(const SettingsFile& settings, int& seconds);

// FOSSIL_PORT(N-1), the variable the dialer reads for port N.
std::string fossilVariable(int port);

// A device name as the dialer takes it, without a locked rate ("@115200").
std::string deviceWithoutRate(const std::string& value);

// One line naming `origin` (where `entry` was written: "FOSSIL_PORT0")
// when `entry`'s "@RATE" is no rate, by the dialer's rule for its ports.
std::optional<std::string> deviceRateProblem(const std::string& origin, const std::string& entry);

}  // namespace bbshost::door

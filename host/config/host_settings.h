#pragma once
// The host's own set of settings.ini, [bbs-host], each key as one typed
// field.  Every key is parsed by one rule, in host_settings.cpp, when the
// board is read (board_config.h); a key the host does not know is a fault
// there, named with the key that was most likely meant.
//
//   DIALOUTPORT=1               FOSSIL port N of the dial-out modem (1-255),
//                               the dialer's FOSSIL_PORT(N-1)
//   DIALOUTSPEED=2400           the speed the dialer sets (0-32767, its
//                               16-bit speed); 0 or absent: no dial-out line
//   DIALOUTDEVICE=/dev/ttyUSB0  the device behind that port, or several,
//                               comma-separated, each "DEVICE" or
//                               "DEVICE@RATE" (a locked rate)
//   DIALOUTWAIT=60              seconds a caller waits while every dial-out
//                               line is busy (0-3600)
//   READBACK=yes|no|moduser     where the door's caller record lives
//                               (host/door/door_session.h tells each)
//   ASKNUMBER=no|yes            the door asks the caller for the number
//                               (needs READBACK=no or moduser)
//   NUMBERPROMPT=...            that question's one line (1-49 characters)
//   GRANT=/path %U %L %F        the grant program (grant_command.h)
//   GRANTSECONDS=30             how long it may run (1-3600 s)
//   MINUTES=60                  a caller's time limit (1-1440) where the
//                               command line gives no --minutes (at the
//                               terminal and on --line; a door's comes from
//                               its drop file), so login.config keeps its
//                               few arguments for the caller
//   LINERATE=115200             the locked rate of the caller's modem line
//                               (--line): the dialer gets the line as
//                               DEVICE@RATE, as FOSSIL_PORTn=DEVICE@RATE
//                               would give it; a FOSSIL_PORTn set already
//                               wins
//
// Each field keeps the line it was read from (0: not in the file, the
// default), so a later finding about it can name the line.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/config/grant_command.h"

namespace bbshost {

inline constexpr const char* kHostSettingsName = "bbs-host";

inline constexpr int kDefaultDialOutWait = 60;
// --minutes' own range.
inline constexpr long kMostMinutes = 1440;
inline constexpr long kLongestDialOutWait = 3600;
// The dialer's speed is a signed 16-bit number.
inline constexpr long kFastestDialerSpeed = 32767;

// The speeds the dialer sets the line to (dialer/port/serial_port.cpp); it
// sets 2400 for any other.
inline constexpr long kDialerSpeeds[] = {300, 1200, 2400, 4800, 9600, 19200};
inline constexpr long kDialerFallbackSpeed = 2400;

// The speed the dialer sets for `speed` (0, no line, stays 0).
long dialerLineSpeed(long speed);

// kDialerSpeeds as a sysop reads them: "300, 1200, ..., 19200".
std::string dialerSpeedsText();

inline constexpr const char* kDefaultNumberPrompt = "Your telephone number for the call-back: ";
// The prompt and a 30-character answer share one 80-column line.
inline constexpr std::size_t kMaxNumberPrompt = 49;

template <typename T>
struct Setting {
    T value{};
    int line = 0;  // settings.ini's line; 0: not given there
};

enum class ReadBack {
    kYes,      // the package reads DOOR.SYS back (lines 15 and 23)
    kNo,       // the package reads nothing back: the door keeps its own record
    kModUser,  // as kNo, and the grant goes into MODUSER.DAT beside the drop file
};

struct HostSettings {
    Setting<std::optional<long>> dialOutPort;
    Setting<std::optional<long>> dialOutSpeed;
    // As written, each with its "@RATE" if any; empty: none given.
    Setting<std::vector<std::string>> dialOutDevices;
    Setting<int> dialOutWait{kDefaultDialOutWait, 0};
    Setting<ReadBack> readBack{ReadBack::kYes, 0};
    Setting<bool> askNumber{false, 0};
    Setting<std::string> numberPrompt{kDefaultNumberPrompt, 0};
    Setting<std::optional<GrantCommand>> grant;
    Setting<long> grantSeconds{kDefaultGrantSeconds, 0};
    Setting<std::optional<int>> minutes;
    Setting<std::optional<long>> lineRate;

    // The one place that decides the drop file's write-back: unless the
    // package reads DOOR.SYS back, nothing of the session goes into it
    // (its line 23 is no flag set there) and the door keeps its own record.
    bool keepsOwnRecords() const { return readBack.value != ReadBack::kYes; }
};

}  // namespace bbshost

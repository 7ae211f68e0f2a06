#pragma once
// Where a door's caller is.  The caller's line is standard input and
// output.  A DOOR32.SYS telnet session (comm type 2) may instead hand the
// door the caller's socket as an inherited descriptor on line 2: Synchronet
// does so for a DOOR32 door that it runs without standard I/O.  The door
// talks over that socket only when standard input is not the caller's
// (closed, /dev/null or another device that is no terminal, a regular
// file); a terminal, a pipe or a socket on standard input is the caller's,
// whatever line 2 says (Mystic writes its pty's 0 there, ENiGMA½ -1).
// The socket's bytes are the caller's keys as they come, as on standard
// input: Synchronet's socket is a loopback connection of its own, and it
// takes the telnet commands out of the caller's bytes before they reach it
// (an IAC IAC arrives as one byte 255, a key), so the door parses no IAC.

#include <optional>
#include <string>

#include "host/base/result.h"
#include "host/dropfiles/door32_sys.h"

namespace bbshost::door {

struct CallerChannel {
    int socket = -1;   // the descriptor to talk over; -1: standard I/O
    std::string note;  // for bbs.log: which line the door uses, and why
};

// How the process's standard input looks to the door.
enum class StandardInput { kCaller, kNotCaller };

// The line to use for the DOOR32.SYS `facts` read from `path`.  A handle
// that is no connected socket while standard input is not the caller is
// refused (one line): the door would have no caller to talk to.
Result<CallerChannel> chooseCallerChannel(const Door32Facts& facts, const std::string& path,
                                          StandardInput input);

// What standard input (descriptor 0) is now.
StandardInput standardInputNow();

// Puts `channel`'s socket on standard input, output and error, so the session's
// terminal line talks over it, and closes the inherited descriptor.
// Standard I/O needs nothing.  Fails with strerror's text.
Status useCallerChannel(const CallerChannel& channel);

}  // namespace bbshost::door

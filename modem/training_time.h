#pragma once
// How long two modems train after the answer before both report CONNECT,
// by the speed they settle on.  The simulator's exchange waits this long,
// and the board checker judges the module's DELAY against it, so both read
// the one table here.

namespace modem {

// The time a handshake takes at `bps`, in milliseconds: about 3 s at 2400,
// 6 s at 14400, 12 s at 33600 and 20 s at 56000, in a straight line
// between two of these points (rounded down to the millisecond), 3 s below
// 2400 and 20 s above 56000.
int handshakeMsForSpeed(long bps);

}  // namespace modem

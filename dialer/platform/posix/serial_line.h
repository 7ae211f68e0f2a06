#pragma once
// Every termios and modem-control call of the real driver, on an open
// descriptor. Each function answers 0 on success or the errno of the call
// that failed; none blocks.

#include <termios.h>

#include <cstdint>

namespace zunkx::serial_line {

// Raw 8N1 for a modem line: cfmakeraw, CLOCAL | CREAD, CS8, no parity, one
// stop bit, no hardware flow control (a modem holding CTS low must not stall
// the output for ever), and HUPCL cleared, so that the last close leaves DTR
// and the call up. The speeds already set are kept. Applied with TCSANOW,
// then read back: tcsetattr succeeds when any part was taken, so a line that
// kept HUPCL, parity or canonical input answers EINVAL.
int setRaw8N1(int fd);

// Whether `t` is the raw 8N1 modem line that setRaw8N1 asks for.
bool isRaw8N1(const termios& t);

// The speed of a FOSSIL speed code (line-control bits 7-5): 000 19200,
// 001 38400, 010 300, 011 600, 100 1200, 101 2400, 110 4800, 111 9600.
speed_t speedOfCode(std::uint8_t lineControl);

// The termios speed of `bps` bits a second (50 to 4000000, the rates Linux
// knows); B0 for any other number.
speed_t speedOfRate(long bps);

// The bits a second of a termios speed; 0 for B0 or one speedOfRate does
// not know.
long rateOfSpeed(speed_t speed);

// Sets both speeds to `speed`, with TCSANOW.
int setSpeed(int fd, speed_t speed);

// FOSSIL 00h: speed from bits 7-5, word length from bits 1-0 (5 to 8 bits),
// two stop bits when bit 2 is set, parity from bits 4-3 (01 odd, 11 even,
// else none). Both speeds are set, with TCSANOW: to `lockedSpeed` instead
// when that is not B0 (a locked rate). On success `*setSpeed` holds the
// speed, for raising DTR the POSIX way later.
int setLineControl(int fd, std::uint8_t lineControl, speed_t lockedSpeed, speed_t* setSpeed);

// How DTR was changed.
enum class DtrMethod {
    kModemControl,  // TIOCMBIS / TIOCMBIC
    kOutputSpeed    // the line has no modem control (a pty): B0 to drop,
                    // `restoreSpeed` to raise
};

// Lowers or raises DTR with the modem-control ioctls. Where the device has
// none (ENOTTY or EINVAL), lowers it by setting the output speed to B0 and
// raises it by setting the output speed back to `restoreSpeed`; `*method`
// tells which was used. Answers the errno of the call that finally failed.
int setDtr(int fd, bool raise, speed_t restoreSpeed, DtrMethod* method);

// The current output speed; 0 (B0) when it cannot be read.
speed_t outputSpeed(int fd);

// Bytes written but not yet sent (TIOCOUTQ).
int outputQueued(int fd, int* count);

// Discards input received but not yet read (tcflush TCIFLUSH).
int discardInput(int fd);

}  // namespace zunkx::serial_line

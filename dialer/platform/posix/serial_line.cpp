/*
 * Changes a serial line by reading its termios, editing the fields concerned and writing the whole
 * structure back, so settings a function does not name survive. Speeds pass through as termios
 * codes, with B0 doubling as "no such rate", "no locked rate" and "DTR dropped". No state is kept
 * between calls, so the caller has to hold on to the speed that setLineControl reports until
 * setDtr needs it.
 */
#include "dialer/platform/posix/serial_line.h"

#include <sys/ioctl.h>

#include <cerrno>

namespace zunkx::serial_line {

int setRaw8N1(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return errno;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD | CS8;
    t.c_cflag &= ~(HUPCL | PARENB | CSTOPB | CRTSCTS);
    // With no timer and a minimum of one byte, a blocking read waits for data instead of returning
    // empty.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        return errno;
    }
    termios taken{};
    if (tcgetattr(fd, &taken) != 0) {
        return errno;
    }
    return isRaw8N1(taken) ? 0 : EINVAL;
}

bool isRaw8N1(const termios& t) {
    const tcflag_t wanted = CLOCAL | CREAD;
    const tcflag_t unwanted = HUPCL | PARENB | CSTOPB | CRTSCTS;
    // The word length is a field of several bits, so it is masked and compared whole; testing for
    // CS8 bits alone could not rule out other sizes everywhere. Speeds, VMIN and VTIME are not
    // checked.
    return (t.c_cflag & CSIZE) == CS8 && (t.c_cflag & wanted) == wanted &&
           (t.c_cflag & unwanted) == 0 && (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 &&
           (t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP)) == 0 &&
           (t.c_oflag & OPOST) == 0;
}

speed_t speedOfCode(std::uint8_t lineControl) {
    // The shift leaves 0 to 7, so the default is exactly code 7. For example, 0xA3 (1010 0011)
    // gives 5, hence B2400.
    switch (lineControl >> 5) {
        case 0:
            return B19200;
        case 1:
            return B38400;
        case 2:
            return B300;
        case 3:
            return B600;
        case 4:
            return B1200;
        case 5:
            return B2400;
        case 6:
            return B4800;
        default:
            return B9600;
    }
}

namespace {

struct Rate {
    long bps;
    speed_t speed;
};

// Searched in both directions, so each rate and each speed constant must appear once. B0 is left
// out, which is what makes rateOfSpeed answer 0 for it.
constexpr Rate kRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000}};

}  // namespace

speed_t speedOfRate(long bps) {
    for (const Rate& rate : kRates) {
        if (rate.bps == bps) {
            return rate.speed;
        }
    }
    // setLineControl reads B0 as "not locked", so an unknown rate passed on to it falls back to
    // the speed in the line-control byte.
    return B0;
}

long rateOfSpeed(speed_t speed) {
    for (const Rate& rate : kRates) {
        if (rate.speed == speed) {
            return rate.bps;
        }
    }
    return 0;
}

int setSpeed(int fd, speed_t speed) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return errno;
    }
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        return errno;
    }
    return 0;
}

int setLineControl(int fd, std::uint8_t lineControl, speed_t lockedSpeed, speed_t* setSpeed) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return errno;
    }
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // Old size, stop and parity bits must go first, since the new ones are only ORed in. 0xBB
    // (1011 1011) then yields 8 data bits, one stop bit, even parity and, if unlocked, 2400.
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | HUPCL);
    t.c_cflag |= kSizes[lineControl & 0x03] | CLOCAL | CREAD;
    if (lineControl & 0x04) {
        t.c_cflag |= CSTOPB;
    }
    switch ((lineControl >> 3) & 0x03) {
        case 1:
            t.c_cflag |= PARENB | PARODD;
            break;
        case 3:
            // PARODD was cleared above, so PARENB alone means even parity.
            t.c_cflag |= PARENB;
            break;
        default:
            break;
    }
    speed_t speed = lockedSpeed != B0 ? lockedSpeed : speedOfCode(lineControl);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        return errno;
    }
    *setSpeed = speed;
    return 0;
}

int setDtr(int fd, bool raise, speed_t restoreSpeed, DtrMethod* method) {
    int bits = TIOCM_DTR;
    *method = DtrMethod::kModemControl;
    if (ioctl(fd, raise ? TIOCMBIS : TIOCMBIC, &bits) == 0) {
        return 0;
    }
    // Only these two errors mean the device lacks the ioctl; another one is a real failure and is
    // returned without touching the speed.
    if (errno != ENOTTY && errno != EINVAL) {
        return errno;
    }
    // No modem-control lines: the POSIX way, which the other end of a pty
    // can see through tcgetattr.
    *method = DtrMethod::kOutputSpeed;
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return errno;
    }
    // Raising with a `restoreSpeed` of B0 would leave the line dropped, so the caller must pass
    // the speed saved before the drop.
    cfsetospeed(&t, raise ? restoreSpeed : B0);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        return errno;
    }
    return 0;
}

speed_t outputSpeed(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        // A failed read looks the same as a line whose DTR was dropped through the output speed.
        return B0;
    }
    return cfgetospeed(&t);
}

int outputQueued(int fd, int* count) {
    if (ioctl(fd, TIOCOUTQ, count) != 0) {
        return errno;
    }
    return 0;
}

int discardInput(int fd) {
    if (tcflush(fd, TCIFLUSH) != 0) {
        return errno;
    }
    return 0;
}

}  // namespace zunkx::serial_line

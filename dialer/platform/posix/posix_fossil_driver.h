#pragma once
// The FOSSIL driver on POSIX termios: the dialer's real serial port.
//
// Port n is the device named by the environment variable FOSSIL_PORTn, or
// /dev/ttySn when that is unset. "DEVICE@RATE" (FOSSIL_PORT0=/dev/ttyUSB0@115200)
// locks the port's rate, as a FOSSIL driver lets a sysop lock it: the port
// runs at RATE from 04h on, whatever speed 00h asks for. Functions:
//   04h  opens and claims the port; AX = 1954h only when the device exists,
//        is a terminal, is locked (UUCP lock file and flock; see lockTarget
//        in device_lock.h for which lock a pty gets), takes raw 8N1 with
//        HUPCL cleared and, when locked, its rate. Otherwise AX = 0000h,
//        one line goes to the Diagnostics, nothing is sent on the line and
//        its settings are as they were. Opening never waits for carrier.
//        04h on an open port re-applies raw 8N1 and answers 1954h.
//   00h  speed and format from AL (see serial_line.h); a locked port keeps
//        its rate and takes only the format. AX = 6000h.
//   06h  AL = 0 lowers DTR, else raises it: modem-control ioctls, or on a
//        line without them (a pty) output speed B0 and back to the speed
//        last set. AX = 0. Raising DTR (04h raises it too) discards the
//        input, and the next 19h first waits until the modem is quiet: no
//        byte for a while and some time since the rise, within a bound,
//        discarding what came (modems may answer the rise with "OK", late).
//   08h  waits until the output has gone, polling TIOCOUTQ once a tick for
//        at most a few seconds (a line stuck by flow control must not hang
//        the dialer); reports once when it gives up. AX = 0.
//   0Ch  AX = 00xxh with the next byte, left waiting in a one-byte
//        look-ahead; FFFFh when nothing is waiting. With nothing waiting it
//        blocks until a byte arrives or TickSource::wakeNs() (the deadline
//        the program waits on, else the next tick boundary).
//   02h  AX = 00xxh, the look-ahead byte or the next byte to arrive. Bounded:
//        after a few seconds with nothing, or on a hung-up line, AX = FFFFh
//        (never a byte that did not come).
//   19h  one non-blocking write of CX bytes at ES:DI; AX = bytes taken. When
//        the line takes none (EAGAIN) it waits until it can take some or
//        TickSource::wakeNs(), then answers 0. When the line is gone (EIO and
//        other errors) the bytes are dropped as a UART drops them with no
//        modem attached: AX = CX, reported once.
// A hung-up line (POLLHUP, read giving 0 or EIO) counts as nothing waiting;
// such a call, and a call on a port not opened, sleeps to the next tick
// boundary so that a loop over them never spins. Calls on a port not opened
// answer FFFFh for 0Ch and 02h and 0000h otherwise; unknown functions 0000h.
//
// closePorts() (and destruction) gives every line back as 04h found it,
// apart from its speed, which stays as the dialer left it (the modem talks
// at that speed now), and removes the lock files this driver made. With the
// call up, HUPCL stays cleared even when 04h found it set: should this close
// be the line's last, it must not hang up the call the dialer made.

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialer/platform/posix/device_lock.h"
#include "dialer/platform/posix/diagnostics.h"
#include "dialer/platform/posix/tick_source.h"
#include "dialer/port/fossil_driver.h"

namespace zunkx {

struct PosixDriverSettings {
    // Where UUCP lock files live.
    std::string lockDir = "/var/lock";
    // Our own pid and the pids whose lock we may use (the programs we
    // descend from: mgetty, the BBS, a shell between them).
    pid_t self = 0;
    std::vector<pid_t> ancestors;
    // Environment lookup for FOSSIL_PORTn; null answer means unset.
    std::function<const char*(const char*)> getEnv;
    // After a rise of DTR, the first write waits until the modem has said
    // nothing for quietNs and settleNs have passed since the rise, for at
    // most settleBoundNs.
    std::int64_t settleNs = 500'000'000;
    std::int64_t quietNs = 200'000'000;
    std::int64_t settleBoundNs = 3'000'000'000;
    // Bound of 08h.
    std::int64_t drainBoundNs = 3'000'000'000;
    // Bytes not yet sent (fd, &count) -> 0 or errno; null means TIOCOUTQ.
    // A pty always answers 0, so tests of the bound put their own here.
    std::function<int(int, int*)> outputQueued;
    // Bound of 02h with nothing waiting.
    std::int64_t receiveBoundNs = 2'000'000'000;
};

// Settings from the process: ZUNKX_LOCK_DIR (default /var/lock), getpid,
// the ancestors in /proc and getenv.
PosixDriverSettings processDriverSettings();

class PosixFossilDriver final : public FossilDriver {
  public:
    PosixFossilDriver(TickSource& ticks, Diagnostics& diagnostics, PosixDriverSettings settings);
    ~PosixFossilDriver() override;
    PosixFossilDriver(const PosixFossilDriver&) = delete;
    PosixFossilDriver& operator=(const PosixFossilDriver&) = delete;

    std::uint16_t call(const FossilRegisters& regs) override;

    // The device that port `port` uses (FOSSIL_PORTn without a locked rate,
    // or /dev/ttySn).
    std::string deviceForPort(int port) const;
    // Where that device came from: "set by FOSSIL_PORTn", or "FOSSIL_PORTn
    // is not set" for the /dev/ttySn default.
    std::string deviceOrigin(int port) const;

    // How the dialer ends: with the call it made up, or with none.
    enum class Ending { kCallUp, kCallDown };
    // Gives the lines back (see above) and closes them; once.
    void closePorts(Ending ending);

  private:
    struct Port {
        int fd = -1;
        std::string device;
        UucpLock lock;
        termios found{};             // the settings 04h found, given back at the end
        speed_t speed = B9600;       // restored when DTR is raised the POSIX way
        speed_t lockedSpeed = B0;    // the locked rate; B0 when not locked
        int lookAhead = -1;          // the byte peeked and not yet received
        bool settlePending = false;  // DTR rose and nothing was written since
        std::int64_t risenAtNs = 0;
        bool writeFailureReported = false;
        bool drainFailureReported = false;
        bool dtrFailureReported = false;
    };
    enum class ReadResult { kByte, kNothing, kHungUp };

    // FOSSIL_PORTn's whole value, or /dev/ttySn.
    std::string portSetting(int port) const;
    std::uint16_t initialise(int port);
    std::uint16_t peek(Port& p);
    std::uint16_t receive(Port& p);
    std::uint16_t write(Port& p, const FossilRegisters& regs);
    void drain(Port& p);
    void setDtr(Port& p, bool raise);
    void settle(Port& p);
    bool discard(Port& p);
    std::uint16_t setSpeed(Port& p, std::uint8_t lineControl);
    ReadResult readOne(Port& p, std::uint8_t* byte);
    void sleepToNextTick();
    Port* openPort(int port);

    TickSource& ticks_;
    TimeSource& time_;
    Diagnostics& diagnostics_;
    PosixDriverSettings settings_;
    std::map<int, std::unique_ptr<Port>> ports_;
};

}  // namespace zunkx

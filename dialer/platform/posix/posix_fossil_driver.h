#pragma once
// The FOSSIL driver on POSIX termios: the dialer's real serial port.
//
// Port n is the device named by the environment variable FOSSIL_PORTn, or
// /dev/ttySn when that is unset. Functions:
//   04h  opens and claims the port; AX = 1954h only when the device exists,
//        is a terminal, is locked (UUCP lock file and flock; ptys are not
//        locked) and takes raw 8N1 with HUPCL cleared. Otherwise AX = 0000h,
//        one line goes to the Diagnostics, and nothing is sent on the line
//        nor its settings changed. Opening never waits for carrier. Once
//        open, input that arrived within a short settle time is discarded
//        (modems may answer the DTR rise). 04h on an open port re-applies
//        raw 8N1 and answers 1954h.
//   00h  speed and format from AL (see serial_line.h); AX = 6000h.
//   06h  AL = 0 lowers DTR, else raises it: modem-control ioctls, or on a
//        line without them (a pty) output speed B0 and back to the speed
//        last set. Raising waits the settle time and discards the input, as
//        04h does. AX = 0.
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
// Destruction closes the ports (the line stays up: HUPCL is cleared) and
// removes the lock files this driver made.

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dialer/platform/posix/device_lock.h"
#include "dialer/platform/posix/diagnostics.h"
#include "dialer/platform/posix/tick_source.h"
#include "dialer/port/fossil_driver.h"

namespace zunkx {

struct PosixDriverSettings {
    // Where UUCP lock files live.
    std::string lockDir = "/var/lock";
    // Our own pid and the pid whose lock we may use (the program that
    // started us).
    pid_t self = 0;
    pid_t parent = 0;
    // Environment lookup for FOSSIL_PORTn; null answer means unset.
    std::function<const char*(const char*)> getEnv;
    // How long 04h and raising DTR wait before discarding input.
    std::int64_t settleNs = 100'000'000;
    // Bound of 08h.
    std::int64_t drainBoundNs = 3'000'000'000;
    // Bytes not yet sent (fd, &count) -> 0 or errno; null means TIOCOUTQ.
    // A pty always answers 0, so tests of the bound put their own here.
    std::function<int(int, int*)> outputQueued;
    // Bound of 02h with nothing waiting.
    std::int64_t receiveBoundNs = 2'000'000'000;
};

// Settings from the process: ZUNKX_LOCK_DIR (default /var/lock), getpid,
// getppid and getenv.
PosixDriverSettings processDriverSettings();

class PosixFossilDriver final : public FossilDriver {
  public:
    PosixFossilDriver(TickSource& ticks, Diagnostics& diagnostics, PosixDriverSettings settings);
    ~PosixFossilDriver() override;
    PosixFossilDriver(const PosixFossilDriver&) = delete;
    PosixFossilDriver& operator=(const PosixFossilDriver&) = delete;

    std::uint16_t call(const FossilRegisters& regs) override;

    // The device that port `port` uses (FOSSIL_PORTn or /dev/ttySn).
    std::string deviceForPort(int port) const;

  private:
    struct Port {
        int fd = -1;
        std::string device;
        UucpLock lock;
        speed_t speed = B9600;  // restored when DTR is raised the POSIX way
        int lookAhead = -1;     // the byte peeked and not yet received
        bool writeFailureReported = false;
        bool drainFailureReported = false;
        bool dtrFailureReported = false;
    };
    enum class ReadResult { kByte, kNothing, kHungUp };

    std::uint16_t initialise(int port);
    std::uint16_t peek(Port& p);
    std::uint16_t receive(Port& p);
    std::uint16_t write(Port& p, const FossilRegisters& regs);
    void drain(Port& p);
    void setDtr(Port& p, bool raise);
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

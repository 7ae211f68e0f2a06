#pragma once
// The caller's line when the caller is reached through a modem on a serial
// line: a real port (/dev/ttyS0, /dev/ttyUSB0) or a pty that a modem
// simulator or iaxmodem sits behind. bbs-host --line uses it; so can any
// stand-in that talks to a caller over a modem line.
//
// Life of a line:
//   open(DEVICE) or open("-")   claims the line (see open()), raw 8N1.
//   adopt(fd, DEVICE)           the same for a descriptor already open.
//   write() / read()            the caller's bytes, read in blocks. Loss of
//                               carrier (SIGHUP, EIO, end of input, POLLHUP,
//                               DCD falling once seen up, the modem's own
//                               "NO CARRIER" line) is kGone: the caller is
//                               gone, and nothing more is written. Other
//                               termination signals (SIGINT, SIGTERM) are
//                               kInterrupted.
//   lendToProgram()             before a program that may use the line
//                               itself (the dialer): holds no lock on it,
//                               ignores SIGHUP meanwhile.
//   takeBackFromProgram()       after it: settings back, chatter discarded.
//   hangUp()                    DTR low about a second, then the caller
//                               counts as gone.
//   restore() / destruction     the settings back as open() found them but
//                               with echo off, input discarded, the lock
//                               released, the descriptor closed.
// Nothing here prints: a failure is a Result's SerialLineError, with a
// message line that names the device.

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialer/platform/posix/device_lock.h"
#include "host/base/result.h"
#include "host/lines/caller_line.h"
#include "host/lines/no_carrier_watch.h"

namespace bbshost {

// Why a line could not be claimed.
struct SerialLineError {
    zunkx::LineFailure failure;  // which step failed and why
    std::string message;         // one line naming the device, no newline
};

struct SerialLineSettings {
    // Where UUCP lock files live (bbs-host: ZUNKX_LOCK_DIR, else /var/lock,
    // shared with the dialer).
    std::string lockDir = "/var/lock";
    // Our pid, and the pids whose lock is lent to us (our ancestors: mgetty
    // may have locked the line for us).
    pid_t self = 0;
    std::vector<pid_t> ancestors;
    // How long hangUp() holds DTR low.
    int dtrDropMillis = 1000;
    // After a program: the chatter of the modem is read and dropped until
    // it has been quiet this long, for at most drainBoundMillis.
    int quietMillis = 150;
    int drainBoundMillis = 1500;
    // A write that makes no progress this long (flow control held, a
    // stalled modem) gives the caller up.
    int writeStallMillis = 30000;
    // How long bytes that could be the start of the modem's "NO CARRIER"
    // (no_carrier_watch.h) are held when nothing follows them: a modem sends
    // its result line in one burst.
    int resultCodeGapMillis = 100;
};

// Settings from the process: ZUNKX_LOCK_DIR, getpid, the ancestors in /proc.
SerialLineSettings processSerialLineSettings();

class SerialCallerLine : public CallerLine {
  public:
    static constexpr std::size_t kReadBlock = 4096;

    // Claims the line DEVICE, or with "-" the terminal on standard input (as
    // mgetty hands it to its login program; reopened by its ttyname, so the
    // standard descriptors keep their own flags). In this order, each
    // failure failing with its SerialLineError, with nothing sent and the
    // line's settings untouched:
    //   - DEVICE must exist ("DEVICE: No such file or directory") and be a
    //     terminal ("DEVICE: not a terminal"; "-" then says "standard
    //     input: not a terminal");
    //   - a UUCP lock on it (lockTarget() of device_lock.h; none for a bare
    //     pty) held by a live process other than us or an ancestor refuses
    //     it ("DEVICE: in use by process N (lock PATH)"); with no lock, or
    //     a stale one, DEVICE (not "-") is locked for us; a lock folder
    //     missing or not writable is named;
    //   - opened O_RDWR|O_NOCTTY|O_NONBLOCK (never waits for carrier, never
    //     becomes our controlling terminal), flock'ed for DEVICE ("in use by
    //     another program (flock)");
    //   - raw 8N1 at the speed it has: no echo, no line editing, no signals
    //     from keys, no CR/LF translation, no XON/XOFF, 8 bits, no parity, 1
    //     stop bit, HUPCL set; CRTSCTS and CLOCAL stay as they were set
    //     (CLOCAL is cleared once DCD is seen up, see read()). Read
    //     back; a line that did not take it is refused ("cannot set raw
    //     8N1").
    static Result<std::unique_ptr<SerialCallerLine>, SerialLineError> open(
        const std::string& device, const SerialLineSettings& settings);
    // The same from "raw 8N1" on, for `fd`, already open on `device` (the
    // dialer's line after a call-back); the line takes ownership of `fd`
    // and locks nothing.
    static Result<std::unique_ptr<SerialCallerLine>, SerialLineError> adopt(
        int fd, const std::string& device, const SerialLineSettings& settings);

    ~SerialCallerLine() override;
    SerialCallerLine(const SerialCallerLine&) = delete;
    SerialCallerLine& operator=(const SerialCallerLine&) = delete;

    // The line's device path (for "-", the ttyname of standard input).
    const std::string& device() const { return device_; }
    // The line's speed in bits a second as found, 0 when unknown.
    long bitRate() const;
    // The descriptor, for a test or a caller that must poll it.
    int fd() const { return fd_; }

    // Writes everything, waiting in poll while the line takes nothing; false
    // (the rest dropped) when the line is gone, has hung up, or took nothing
    // for writeStallMillis (200 ms once a termination signal came).
    bool write(std::string_view bytes) override;
    // Waits in poll (never a busy loop) for one byte.  One read() takes
    // all that is waiting (up to kReadBlock bytes), handed out in order.
    // Where the line has modem-control lines, DCD is looked at before each
    // system call: once seen up, CLOCAL is cleared (the driver then hangs
    // the line up itself) and DCD low is the caller gone.  Bytes that
    // could be the start of the modem's "NO CARRIER" wait up to
    // resultCodeGapMillis for the rest.
    ReadResult read(int timeoutMillis) override;
    // Drops input received and not read.
    void discardTypedAhead() override;

    // Before a program that may open the line itself: no flock and no lock
    // file of ours stays on it (a UUCP lock of an ancestor stays; the
    // dialer accepts it), its settings are noted, and SIGHUP is ignored
    // until takeBackFromProgram(), so a hang-up by the program does not end
    // the session.
    void lendToProgram() override;
    // After it: the settings noted before it come back (flow control,
    // CLOCAL, so carrier is watched again, raw mode), except the speed,
    // which stays as the program left it (the modem talks at that speed
    // now) unless it left B0; input is discarded and the modem's chatter is
    // read and dropped until it is quiet (result codes and echoes must never
    // count as keys); our lock and flock are taken again where free; SIGHUP
    // is handled again. A line found hung up meanwhile reads as kGone.
    void takeBackFromProgram() override;
    // Drops DTR for dtrDropMillis (modem-control lines, or output speed B0
    // where there are none, as on a pty, which the other end can see), raises
    // it again; from then on writes are dropped and read() gives kGone.
    // CLOCAL is set first, so the modem's drop of carrier that follows is
    // not taken for the caller hanging up.
    void hangUp() override;
    // SIGHUP, EIO, end of input and POLLHUP on a modem line all mean the
    // carrier is gone; so do DCD falling after it was seen up and the
    // modem's own "NO CARRIER".
    // Or, where the line showed why: "the carrier dropped (DCD low)", "the
    // modem said NO CARRIER".
    const char* goneReason() const override { return goneReason_; }

    // The settings back as found by open() but with echo off, so nothing
    // the modem says after the session is echoed into it; the input not
    // read discarded; the locks released. Safe to call more than once. The
    // descriptor stays open until destruction.
    void restore();

  private:
    SerialCallerLine(int fd, std::string device, const SerialLineSettings& settings);
    Result<void, SerialLineError> makeRaw();
    void takeLocks();
    void releaseLocks();

    int fd_;
    std::string device_;
    SerialLineSettings settings_;
    std::string lockTarget_;  // whose UUCP lock we take; empty for none
    bool flockWanted_ = false;
    zunkx::UucpLock lock_;
    termios found_{};
    bool foundValid_ = false;
    termios lent_{};
    bool lending_ = false;
    struct sigaction hupAction_ {};
    bool gone_ = false;
    // Whether the carrier is gone by DCD, where the line shows it; notes
    // why in goneReason_.
    bool carrierDropped();
    void watchCarrierInKernel();

    NoCarrierWatch watch_;
    std::string keys_;  // the caller's keys of the last block, from keyPos_ on
    std::size_t keyPos_ = 0;
    std::int64_t lastBytesAt_ = 0;
    bool dcdReadable_ = true;  // false once TIOCMGET failed (a pty)
    bool carrierSeen_ = false;
    const char* goneReason_ = "the carrier dropped";
};

}  // namespace bbshost

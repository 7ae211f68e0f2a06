#pragma once
// The modem's side of the line: a pty master, its slave held open and set
// raw (so the DTE's bytes are never echoed by the line discipline), and the
// slave's line state as the DTE sets it.

#include <termios.h>

#include <string>

namespace modemsim {

class PtyLine {
  public:
    PtyLine() = default;
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;
    ~PtyLine() { close(); }

    // Opens the master (non-blocking) and the slave, sets the slave raw with
    // echo off. False with a message on failure.
    bool open(std::string* error);
    void close();

    // Closes the modem's own hold on the slave, so that the master sees a
    // hang-up whenever no program has the device open. The line's settings
    // are then read through the master.
    void releaseSlave();
    // A program has the slave open (the master sees no hang-up).
    bool deviceOpen() const;
    // CLOCAL as the DTE left it: set, the DTE ignores the carrier.
    bool ignoresCarrier() const;
    // Sends `signal` to the slave's foreground process group and its
    // session leader, as a tty hang-up does when the carrier drops. False
    // when the slave is nobody's controlling terminal.
    bool signalForeground(int signal) const;

    int master() const { return master_; }
    const std::string& slaveName() const { return slaveName_; }

    // DTR as the DTE left it: false while the output speed is B0, or while
    // the modem-control lines (on lines that have them) show DTR low.
    bool dtrRaised() const;
    // The slave's output speed in bps, 0 for B0 or when unreadable.
    long speedBps() const;

  private:
    int termiosFd() const { return slave_ >= 0 ? slave_ : master_; }
    int master_ = -1;
    int slave_ = -1;
    std::string slaveName_;
};

}  // namespace modemsim

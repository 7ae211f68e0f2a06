#pragma once
// The door's caller line.  Until the call-back it is the BBS's standard
// input and output (the BBS relays them to the caller's telnet or SSH
// session); once the dialer has called the caller back it is the dial-out
// modem line, the caller's new call, for the rest of the session.

#include <memory>
#include <string>

#include "host/lines/caller_line.h"

namespace bbshost {

class DoorCallerLine : public CallerLine {
  public:
    explicit DoorCallerLine(CallerLine& standardIo);

    // From now on every operation goes to `modem`.  What was written to the
    // standard line and not yet sent is sent there first.
    void handOver(std::unique_ptr<CallerLine> modem);
    bool onModemLine() const { return modem_ != nullptr; }
    // Ends the modem call (hangUp() on the modem line, unless the module
    // hung up already) and goes back to the standard line, where nobody is
    // called back any more.  goneReason() still names the modem line's end
    // afterwards: the session's last log line is written after this.
    void dropModemLine();

    bool write(std::string_view bytes) override { return current().write(bytes); }
    bool flush() override { return current().flush(); }
    ReadResult read(int timeoutMillis) override { return current().read(timeoutMillis); }
    void discardTypedAhead() override { current().discardTypedAhead(); }
    void lendToProgram() override { current().lendToProgram(); }
    void takeBackFromProgram() override { current().takeBackFromProgram(); }
    void hangUp() override;
    // The reason with the side it happened on, since the door has two:
    // "the telnet side: end of input", "the modem line: the carrier dropped".
    const char* goneReason() const override;

  private:
    CallerLine& current() { return modem_ ? *modem_ : standardIo_; }

    CallerLine& standardIo_;
    std::unique_ptr<CallerLine> modem_;
    bool modemHungUp_ = false;
    std::string droppedReason_;  // the modem line's word, once dropped
    mutable std::string reason_;
};

}  // namespace bbshost

#pragma once
// A Hayes modem's command interpreter, as far as the dialer and its tests
// need one, with scripted faults. Pure logic: bytes in, bytes and actions
// out; the pty and the clock belong to the caller.

#include <cstdint>
#include <string>
#include <vector>

namespace modemsim {

struct ModemScript {
    bool echo = true;           // E1 at start and after ATZ (the stored profile)
    bool notReady = false;      // answers nothing at all, echoes nothing
    int resetFails = 0;         // the first N ATZ commands get no reply
    int commandFails = 0;       // the first N command lines of any kind get no reply
    std::string okText = "OK";  // the text of the OK result
    // The n-th ATD gets the n-th text, the last one repeats; an empty text
    // means the dial gets no reply at all (a silent line).
    std::vector<std::string> dialResults{"CONNECT 2400"};
    bool lfOnly = false;       // result lines end in LF only, never CR
    bool closeOnDial = false;  // the device goes away when ATD arrives
    std::string preludeLine;   // a line sent before every result, if not empty
    std::string dtrRiseReply;  // a result sent when DTR rises, if not empty
};

// What the caller must do after feeding one byte.
struct ModemAction {
    std::string echo;          // bytes to send at once
    std::string reply;         // a result to send (after the dial delay for ATD)
    bool isDial = false;       // the reply answers ATD
    bool closeDevice = false;  // close the line now (scripted end)
};

class HayesModem {
  public:
    explicit HayesModem(ModemScript script);

    // One byte from the DTE.
    ModemAction receive(std::uint8_t byte);

    // DTR dropped: the modem goes on-hook and back to command mode.
    void hangUp();
    // DTR raised: what the modem sends unasked, empty for nothing.
    std::string dtrRaised() const;

    bool online() const { return online_; }
    bool echoOn() const { return echo_; }

  private:
    ModemAction execute(const std::string& line);
    std::string result(const std::string& text) const;

    ModemScript script_;
    bool echo_;
    bool verbose_ = true;
    bool quiet_ = false;
    bool online_ = false;
    bool overflow_ = false;
    std::string line_;
    int resetsSeen_ = 0;
    int commandsSeen_ = 0;
    std::size_t dialsSeen_ = 0;
};

}  // namespace modemsim

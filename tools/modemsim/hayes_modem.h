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
    // On an exchange: ATD asks the exchange for the number, ATA answers a
    // ring, "+++" with guard times escapes to online command mode, ATH and
    // ATO act on the call. The scripted dial results are not used.
    bool switched = false;
    int guardMs = 1000;  // the escape's guard time (S12), in milliseconds
    // On an exchange: the caller's number as "NMBR = NUMBER" after the first
    // RING, as a modem with caller ID delivery on (AT+VCID=1) reports it.
    bool callerId = false;
    // On an exchange: the line behaves as a port whose driver keeps CLOCAL
    // set, or a modem that holds DCD up (AT&C0): a lost carrier sends the
    // DTE no SIGHUP, whatever CLOCAL it set; "NO CARRIER" is the only sign.
    bool keepClocal = false;
};

// Where the modem's DTE side stands.
enum class ModemMode {
    Command,        // on hook (or ringing): bytes are commands
    Waiting,        // ATD or ATA sent (or answered by S0), no call yet: a byte aborts
    Online,         // connected: bytes are data for the far end
    OnlineCommand,  // connected, escaped with "+++": bytes are commands
};

// What the caller must do after feeding one byte.
struct ModemAction {
    std::string echo;          // bytes to send at once
    std::string reply;         // a result to send (after the dial delay for ATD)
    bool isDial = false;       // the reply answers ATD
    bool closeDevice = false;  // close the line now (scripted end)
    // Requests to the exchange (switched modems only).
    bool dial = false;        // ATD: call `number`
    std::string number;       // the digits dialled ("*" and "#" kept)
    bool answer = false;      // ATA
    bool hangUpCall = false;  // ATH online, ATZ online, or a key while waiting
    std::string data;         // online: bytes for the far end
};

class HayesModem {
  public:
    explicit HayesModem(ModemScript script);

    // One byte from the DTE, at `nowMs` on a monotonic clock (used only
    // for the escape's guard times).
    ModemAction receive(std::uint8_t byte, std::int64_t nowMs = 0);
    // Time passing: the "OK" of an escape once its closing guard time is
    // over, else nothing.
    std::string poll(std::int64_t nowMs);
    // The earliest time poll() has something to do, or -1.
    std::int64_t dueMs() const { return escapeDueMs_; }

    // DTR dropped: the modem goes on-hook and back to command mode.
    void hangUp();
    // DTR raised: what the modem sends unasked, empty for nothing.
    std::string dtrRaised() const;

    // What the exchange tells a switched modem; each returns the result to
    // send to the DTE.
    std::string ring();  // a ring ("RING")
    // The calling number after the first ring; empty without caller ID.
    std::string callerNumber(const std::string& number) const;
    std::string connected(long speed, std::int64_t nowMs);  // the call is up
    std::string callEnded(const std::string& text);         // "NO CARRIER", "BUSY", ...
    // Off hook by itself (S0): it waits for the call as after ATA.
    void answering();

    bool online() const { return mode_ == ModemMode::Online || mode_ == ModemMode::OnlineCommand; }
    bool echoOn() const { return echo_; }
    ModemMode mode() const { return mode_; }
    // Bytes the DTE sends now would be taken as commands.
    bool inCommandMode() const {
        return mode_ == ModemMode::Command || mode_ == ModemMode::OnlineCommand;
    }
    // S0: answer by itself after this many rings, 0 never.
    int autoAnswerRings() const { return registers_[0]; }

  private:
    ModemAction execute(const std::string& body, std::int64_t nowMs);
    ModemAction receiveOnline(std::uint8_t byte, std::int64_t nowMs);
    std::string result(const std::string& text) const;

    ModemScript script_;
    bool echo_;
    bool verbose_ = true;
    bool quiet_ = false;
    bool overflow_ = false;
    std::string line_;
    int resetsSeen_ = 0;
    int commandsSeen_ = 0;
    std::size_t dialsSeen_ = 0;
    ModemMode mode_ = ModemMode::Command;
    long speed_ = 0;
    int registers_[256] = {};
    // The escape: "+" bytes seen after a guard time, the time of the last
    // online byte, and when the "OK" is due (-1: no escape pending).
    int pluses_ = 0;
    std::int64_t lastDataMs_ = 0;
    std::int64_t escapeDueMs_ = -1;
};

}  // namespace modemsim

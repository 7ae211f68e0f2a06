#pragma once
// A telephone exchange between switched Hayes modems, each with its own
// number. Pure logic on a millisecond clock handed in: the DTEs' bytes and
// line changes go in, bytes for each DTE and line events come out; the ptys
// belong to the caller (exchange_runner.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/modemsim/handshake.h"
#include "tools/modemsim/hayes_modem.h"

namespace modemsim {

struct ExchangeTiming {
    int ringMs = 2000;         // from one RING to the next
    int noAnswerMs = 30000;    // a call nobody answers ends in "NO ANSWER"
    long defaultSpeed = 2400;  // CONNECT speed when a line's speed is unknown
    Handshake handshake;       // from the answer to CONNECT; by speed unless fixed
};

class Exchange {
  public:
    struct Subscriber {
        std::string number;  // digits, as dialled
        ModemScript script;  // `switched` is set by the exchange
    };

    Exchange(const std::vector<Subscriber>& subscribers, ExchangeTiming timing);

    std::size_t size() const { return lines_.size(); }

    // Bytes from line `line`'s DTE.
    void receive(std::size_t line, const std::string& bytes, std::int64_t nowMs);
    // DTR as the DTE sets it; a drop hangs the modem up and ends its call.
    void setDtr(std::size_t line, bool raised, std::int64_t nowMs);
    // The DTE closed its device (no program has it open) or opened it again.
    // A close ends the call, as DTR falling with the last close would.
    void setOpen(std::size_t line, bool open, std::int64_t nowMs);
    // The DTE's speed in bps (0 or less: unknown), for the CONNECT report
    // and the handshake's length.
    void setSpeed(std::size_t line, long bps);
    // Rings, unanswered calls, handshakes and escape guard times that are due.
    void tick(std::int64_t nowMs);
    // The earliest time tick() has something to do, or -1.
    std::int64_t nextDueMs() const;

    // Bytes to send to line `line`'s DTE, taken.
    std::string takeOutput(std::size_t line);
    // Bytes the DTE sent while its modem took them as commands, taken.
    std::string takeCommandBytes(std::size_t line);
    // Line events ("ring", "connect 2400 to 5550101", "no carrier", ...),
    // one a line, taken.
    std::string takeEvents(std::size_t line);
    // True once after the line's call was ended by the far side or the
    // network: the carrier is gone.
    bool takeCarrierLost(std::size_t line);

    const HayesModem& modem(std::size_t line) const { return lines_[line].modem; }

  private:
    // Training: answered, both modems in their handshake, no carrier yet.
    enum class State { Idle, Calling, Ringing, Training, Connected };
    struct Line {
        Line(std::string n, HayesModem m) : number(std::move(n)), modem(std::move(m)) {}
        std::string number;
        HayesModem modem;
        State state = State::Idle;
        std::size_t peer = kNone;
        // Calling: NO ANSWER; Ringing: the next RING; Training (the
        // caller's line only): CONNECT.
        std::int64_t dueMs = -1;
        int rings = 0;
        bool dtr = true;
        bool open = true;
        long speed = 0;
        long callSpeed = 0;  // Training: the speed the two modems settle on
        bool carrierLost = false;
        std::string out, commandBytes, events;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void dial(std::size_t line, const std::string& number, std::int64_t nowMs);
    void answer(std::size_t line, std::int64_t nowMs);
    // The two lines' speed: the lower of the two, as modems negotiate.
    long negotiatedSpeed(std::size_t caller, std::size_t callee) const;
    void startHandshake(std::size_t caller, std::size_t callee, std::int64_t nowMs);
    void connect(std::size_t caller, std::size_t callee, long speed, std::int64_t nowMs);
    // Ends `line`'s call from its own side: the far side gets NO CARRIER and
    // loses the carrier, if the handshake had brought one up.
    void endCall(std::size_t line);
    void event(std::size_t line, const std::string& text);

    std::vector<Line> lines_;
    ExchangeTiming timing_;
};

}  // namespace modemsim

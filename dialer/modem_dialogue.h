#pragma once
// The dialer's talk with the modem: reading reply lines, waiting for an
// expected reply, and sending a command with retries that draw on one
// attempt counter for the whole run.

#include <cstdint>

#include "dialer/port/serial_port.h"
#include "dialer/port/tick_timer.h"
#include "dialer/reply_notes.h"
#include "dialer/trace_output.h"

namespace zunkx {

class ModemDialogue {
  public:
    // `trace` gets the "TX : " and "RX : " lines; `notes` every reply line
    // read while waiting that was not the one awaited.
    ModemDialogue(SerialPort& serial, TickTimer& timer, TraceOutput& trace, ReplyNotes& notes)
        : serial_(serial), timer_(timer), trace_(trace), notes_(notes) {}

    // Reads one reply line into `buffer` (room for `maxChars` + 1 bytes),
    // always NUL-terminated. Line feeds are ignored; a carriage return ends
    // the line; characters past `maxChars` are dropped, but the line still
    // runs to its carriage return. The whole 16-bit character from the
    // driver is what is compared; its low byte is what is stored.
    // `timeoutSeconds` (1 to 3276) limits the whole line, not each
    // character; 0 means no limit. Returns false, with what was read so far,
    // when the time-out passes before the carriage return.
    bool readModemLine(std::int16_t port, char* buffer, std::int16_t maxChars,
                       std::int16_t timeoutSeconds);

    // Reads lines (at most 79 characters each, each with its own time-out)
    // until one begins with `expected`, letters A-Z folded to lower case on
    // both sides. A line shorter than `expected` never matches. Returns false
    // when a line does not complete within the time-out. Every other line
    // that is not empty goes to the notes, and so does what was read of a
    // line the time-out cut short.
    bool waitForReply(std::int16_t port, const char* expected, std::int16_t timeoutSeconds);

    // While attempts are left: writes `command`, traces "TX : <command>\n",
    // and waits for `expected`; the modem's echo of `command` is no reply and
    // is not noted. On a match traces "RX : <expected>\n" and
    // returns true, leaving the counter alone. On a failed attempt (the
    // time-out passed without `expected`) traces "zunkx: no <expected>
    // within <timeoutSeconds> s\n", writes a lone carriage return, pauses 1 s
    // and takes one attempt off. Returns
    // false once no attempts are left (at once when there are none;
    // a negative count is none).
    bool sendAndWait(std::int16_t port, const char* command, const char* expected,
                     std::int16_t timeoutSeconds);

    // The one attempt counter of the run, shared by every step.
    std::int16_t attemptsLeft() const { return attemptsLeft_; }
    void setAttemptsLeft(std::int16_t attempts) { attemptsLeft_ = attempts; }

  private:
    // waitForReply, leaving out of the notes a line that is the echo of
    // `command` (none when null).
    bool awaitReply(std::int16_t port, const char* expected, std::int16_t timeoutSeconds,
                    const char* command);
    void traceLine(const char* prefix, const char* text);

    SerialPort& serial_;
    TickTimer& timer_;
    TraceOutput& trace_;
    ReplyNotes& notes_;
    std::int16_t attemptsLeft_ = 0;
};

// True when `line` begins with `expected`, letters A-Z folded to lower case.
bool replyMatches(const char* line, const char* expected);

// True when `line` is what a modem echoes of `command`: the command without
// its closing carriage return, as far as a reply line holds it (79
// characters).
bool isEchoOf(const char* line, const char* command);

}  // namespace zunkx

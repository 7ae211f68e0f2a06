#pragma once
// The caller's connection as raw bytes: what the host sends to the caller's
// terminal and the keys that come back.
//
// Output may be held back: a line may gather what write() is given and send
// it in one piece at flush().  The host calls flush() wherever the caller
// must see everything so far: before it runs a program, at the hang-up and
// at every end of the session.  A gathering line also sends what it holds
// before every read(), so no prompt is left waiting in a buffer while the
// host waits for a key.  BufferedCallerLine (host/buffered_caller_line.h)
// adds this gathering to any line; it passes every other operation through.

#include <string_view>

namespace bbshost {

class CallerLine {
  public:
    enum class ReadStatus {
        kByte,         // `byte` holds one byte from the caller
        kTimeout,      // nothing came within the time asked for
        kGone,         // the caller is gone: end of input, or the line failed
        kInterrupted,  // a termination signal arrived (SIGINT, SIGTERM, SIGHUP)
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::kGone;
        unsigned char byte = 0;
    };

    virtual ~CallerLine() = default;
    // Sends all of `bytes`, or keeps them for the next flush(); false when
    // the caller can no longer be reached (the bytes are then lost, which is
    // all a vanished caller can expect).
    virtual bool write(std::string_view bytes) = 0;
    // Sends whatever write() has kept back.  False when the caller can no
    // longer be reached.  A line that writes straight through has nothing
    // to send and gives true.
    virtual bool flush() { return true; }
    // Waits at most `timeoutMillis` (negative: no limit) for one byte.
    virtual ReadResult read(int timeoutMillis) = 0;
    // Drops keys typed but not read yet, on a terminal; on a pipe or file
    // (a script's keys, all given in advance) it does nothing.
    virtual void discardTypedAhead() = 0;
    // Around a program (menu function 7) that may use the caller's line
    // itself, as the dialer does: lendToProgram() before it starts gives
    // the line up so the program can take it, takeBackFromProgram() after
    // it ended takes it back as it was lent. Nothing for a local terminal.
    virtual void lendToProgram() = 0;
    virtual void takeBackFromProgram() = 0;
    // Disconnects the caller as a modem hang-up would (on a modem line, DTR
    // dropped); returns once done. Nothing for a local terminal.
    virtual void hangUp() = 0;
    // Why read() said kGone, in a few words for the log: a local terminal
    // or pipe reaches its end of input, a modem line loses its carrier.
    virtual const char* goneReason() const { return "end of input"; }
};

}  // namespace bbshost

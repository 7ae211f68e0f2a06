#pragma once
// Gathers the host's output to the caller and sends it in whole writes.
//
// The module prints a text file one character at a time; sent as it comes,
// that is one write() per character, which on a telnet door can mean one
// packet per character.  This line keeps what write() is given and passes
// it to the line under it in one write:
//   - at flush();
//   - before every read(), so a prompt is always on the screen while the
//     host waits for the answer;
//   - when kMaxHeldBytes are held, so a long text goes out in large pieces
//     and the buffer stays small;
//   - when it is destroyed.
// Every other operation goes straight to the line under it.  An operation
// added to CallerLine must be passed through here as well.

#include <cstddef>
#include <string>

#include "host/lines/caller_line.h"

namespace bbshost {

class BufferedCallerLine : public CallerLine {
  public:
    // Bytes held before they are sent without waiting for a flush.
    static constexpr std::size_t kMaxHeldBytes = 8192;

    explicit BufferedCallerLine(CallerLine& line);
    ~BufferedCallerLine() override;
    BufferedCallerLine(const BufferedCallerLine&) = delete;
    BufferedCallerLine& operator=(const BufferedCallerLine&) = delete;

    // Keeps `bytes`; false once the line under it has refused a write (the
    // caller is gone, and nothing more is kept).
    bool write(std::string_view bytes) override;
    // Sends what is held, then flushes the line under it.
    bool flush() override;
    // Sends what is held, then reads.
    ReadResult read(int timeoutMillis) override;
    void discardTypedAhead() override;
    // Send what is held first: the program or the hang-up takes the line.
    void lendToProgram() override;
    void hangUp() override;
    const char* goneReason() const override { return line_.goneReason(); }
    void takeBackFromProgram() override { line_.takeBackFromProgram(); }

  private:
    CallerLine& line_;
    std::string held_;
    bool reachable_ = true;
};

}  // namespace bbshost

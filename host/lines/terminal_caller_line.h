#pragma once
// The caller's line on the host's standard input and output.  When the input
// is a terminal it is put into raw mode (no echo, no line editing, keys as
// they are typed) and put back by restore(), which is safe to call more than
// once and is also called by the destructor.  When the input is not a
// terminal (a pipe or a file from a script) bytes are read from it as they
// come, and its end means the caller is gone.

#include <termios.h>

#include "host/lines/caller_line.h"

namespace bbshost {

class TerminalCallerLine : public CallerLine {
  public:
    TerminalCallerLine(int inFd, int outFd);
    ~TerminalCallerLine() override;
    TerminalCallerLine(const TerminalCallerLine&) = delete;
    TerminalCallerLine& operator=(const TerminalCallerLine&) = delete;

    // Raw mode on the input terminal, if it is one.  False (with errno) when
    // the terminal refuses the change.
    bool enterRawMode();
    // Puts the terminal settings back as they were before enterRawMode().
    void restore();

    bool write(std::string_view bytes) override;
    ReadResult read(int timeoutMillis) override;
    void discardTypedAhead() override;
    // A local terminal has no line to lend and nothing to hang up.
    void lendToProgram() override {}
    void takeBackFromProgram() override {}
    void hangUp() override {}

  private:
    int in_;
    int out_;
    bool raw_ = false;
    bool gone_ = false;
    termios saved_{};
};

}  // namespace bbshost

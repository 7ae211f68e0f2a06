#pragma once
// The caller's line on the host's standard input and output.  When the input
// is a terminal it is put into the modes keys are read in (key_modes.h),
// whatever modes it was handed over in, and put back exactly as it was found
// by restore(), which is safe to call more than once and is also called by
// the destructor; a crash signal puts it back too.  When the input is not a
// terminal (a pipe or a file from a script) bytes are read from it as they
// come, and its end means the caller is gone.
//
// Input is read in blocks of up to kReadBlock bytes, one read() for all that
// is waiting, and handed out a byte at a time in the order it came; a flood
// of keys costs a system call a block.  discardTypedAhead() on a terminal
// drops the bytes read ahead with the terminal's own.

#include <termios.h>

#include <cstddef>

#include "host/lines/caller_line.h"
#include "host/lines/key_modes.h"

namespace bbshost {

class TerminalCallerLine : public CallerLine {
  public:
    static constexpr std::size_t kReadBlock = 4096;

    // `controls`: whether Ctrl-C and the other signal keys are the
    // sysop's (the host's own terminal) or bytes like any other (a door).
    TerminalCallerLine(int inFd, int outFd, ControlKeys controls);
    ~TerminalCallerLine() override;
    TerminalCallerLine(const TerminalCallerLine&) = delete;
    TerminalCallerLine& operator=(const TerminalCallerLine&) = delete;

    // Raw mode on the input terminal, if it is one; with every byte a key,
    // the keys typed before are dropped.  False (with errno) when
    // the terminal refuses the change or takes only part of it; the
    // terminal is then left as it was found.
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
    ControlKeys controls_;
    bool raw_ = false;
    bool gone_ = false;
    termios saved_{};
    unsigned char keys_[kReadBlock];
    std::size_t keyStart_ = 0;
    std::size_t keyEnd_ = 0;
};

}  // namespace bbshost

#pragma once
// A program run on a pseudo-terminal, driven as a caller at a terminal
// would: read what it shows, wait for a text, type keys, drop the line.
// Every wait has a bound, so a program that stalls fails the wait instead
// of hanging the test.
//
//   PtyProgram host;
//   ASSERT_TRUE(host.start({programPath("bbs-host"), "--board", dir}, {})) << host.error();
//   ASSERT_TRUE(host.expect("Press 1 or 2:", 30));
//   host.send("1");
//   Ended ended = host.wait(60);

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace test_support {

class PtyProgram {
  public:
    PtyProgram() = default;
    ~PtyProgram();  // kills the program if it still runs
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Starts argv[0] (a path) on a new 80x25 pty as its controlling
    // terminal, with this process's environment plus `env` ("NAME=value",
    // taking the place of the same names).  False with error() set when it
    // cannot; a program that cannot be run exits with 127.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    const std::string& error() const { return error_; }

    // Waits until `text` appears in the output after the last match; the
    // match then moves past it.  False when `seconds` pass first or the
    // program ends without showing it.
    bool expect(const std::string& text, double seconds);

    // Waits for the call-back code as the host shows it: the cyan colour, a
    // line end, decimal digits, a line end.  Moves the match past it.
    std::optional<int> expectCode(double seconds);

    // Types `keys`; false when the line is closed or the write fails.
    bool send(const std::string& keys);

    // Closes our end of the line, as a dropped modem line would.
    void closeLine();

    // The terminal's modes as the program left them (a pty's two sides
    // share one set).  False once the line is closed.
    bool terminalModes(termios& modes) const;

    // Waits at most `boundSeconds` for the program to end, reading its
    // output meanwhile and what is left after; kills it after the bound
    // (finished false).  Once ended, answers the same again.
    Ended wait(double boundSeconds);

    // The program's process id, for sending it signals.
    pid_t pid() const { return pid_; }
    // Everything the program showed so far.
    const std::string& transcript() const { return output_; }
    // What it showed after the last match.
    std::string unmatched() const { return output_.substr(matched_); }
    // Where the output goes as it arrives, besides the transcript (-1: nowhere).
    void echoTo(int fd) { echoFd_ = fd; }

  private:
    enum class Pumped { kData, kIdle, kClosed };
    // Reads what is there, waiting at most `millis`.
    Pumped pump(int millis);
    // Pumps until `found` gives true or `seconds` pass.
    bool waitFor(const std::function<bool()>& found, double seconds);

    int master_ = -1;
    pid_t pid_ = -1;
    bool closed_ = false;  // every holder of the other side has closed it
    std::optional<Ended> ended_;
    std::string output_;
    std::size_t matched_ = 0;
    int echoFd_ = -1;
    std::string error_;
};

}  // namespace test_support

#pragma once
// A program run on a pseudo-terminal, driven as a caller at a terminal
// would: read what it shows, wait for a text, type keys.  Every wait has a
// bound, so a program that stalls fails the wait instead of hanging.

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class PtySession {
  public:
    PtySession() = default;
    ~PtySession();  // kills the program if it still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts argv[0] (a path) on a new 80x25 pty as its controlling
    // terminal, with the current environment plus `extraEnv` ("NAME=value").
    // False with `error` set when it cannot.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               std::string& error);

    // Waits until `text` appears in the output after the last match; the
    // match then moves past it.  False when `seconds` pass first or the
    // program ends without showing it.
    bool expect(const std::string& text, double seconds);

    // Waits for the call-back code: the host's cyan colour, a line end,
    // decimal digits, a line end.  Moves the match past it.
    std::optional<int> expectCode(double seconds);

    // Types `text`.
    bool send(const std::string& text);

    // Waits for the program to end and gives its exit status (-1 when a
    // signal ended it), or nullopt when `seconds` pass first (it is then
    // killed).
    std::optional<int> waitExit(double seconds);

    // Everything the program showed so far.
    const std::string& transcript() const { return output_; }
    // What it showed after the last match.
    std::string unmatched() const { return output_.substr(matched_); }

    // The program's process id, for sending it signals.
    pid_t pid() const { return child_; }
    // The terminal's current settings as the program left them (a pty's two
    // sides share one set).
    bool terminalModes(struct termios& modes) const;

    // Where the transcript goes as it arrives (-1: nowhere).
    void echoTo(int fd) { echoFd_ = fd; }

  private:
    enum class Pumped { kData, kIdle, kClosed };
    // Reads what is there, waiting at most `millis`.
    Pumped pump(int millis);
    // Pumps until `found` gives true or `seconds` pass.
    bool waitFor(const std::function<bool()>& found, double seconds);

    int master_ = -1;
    pid_t child_ = -1;
    bool closed_ = false;
    std::optional<int> status_;
    std::string output_;
    size_t matched_ = 0;
    int echoFd_ = -1;
};

}  // namespace e2e

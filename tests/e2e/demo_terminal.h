#pragma once
// A terminal of a given size, as a person runs the demo in it: a tmux pane
// of its own server (its socket in the test's folder) running one command,
// read as the terminal shows it.  The pane stays after the command ends, so
// its last screen and exit status can be read; the server ends with the
// object.

#include <string>
#include <vector>

namespace demo_tests {

class DemoTerminal {
  public:
    DemoTerminal(std::string folder, int columns, int rows);
    ~DemoTerminal();
    DemoTerminal(const DemoTerminal&) = delete;
    DemoTerminal& operator=(const DemoTerminal&) = delete;

    // Runs `command` (a bash command line) in the terminal.
    bool start(const std::string& command);
    // What the terminal shows now, one line a row; and all of it, what
    // scrolled away included.
    std::string screen() const;
    std::string history() const;
    // Types `keys` as tmux send-keys takes them ("y", "Enter", "C-c").
    bool type(const std::vector<std::string>& keys) const;
    // True once the command has ended, its exit status is known and the
    // terminal shows all it wrote (tmux has read the pane to its end); the
    // status then (-1 before it is known).
    bool ended() const;
    int exitStatus() const;
    // The processes still in the terminal's session, for a failure's report.
    std::string processes() const;

  private:
    std::vector<std::string> tmux(const std::vector<std::string>& args) const;
    std::string query(const std::string& format) const;

    std::string folder_;
    int columns_, rows_;
    std::string socket_;
    bool running_ = false;
};

}  // namespace demo_tests

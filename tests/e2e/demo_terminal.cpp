#include "tests/e2e/demo_terminal.h"

#include <utility>

#include "tests/line/line_world.h"
#include "tests/support/temp_dir.h"

namespace demo_tests {

namespace {

constexpr const char* kTmux = "/usr/bin/tmux";

}  // namespace

DemoTerminal::DemoTerminal(std::string folder, int columns, int rows)
    : folder_(std::move(folder)), columns_(columns), rows_(rows), socket_(folder_ + "/tmux.sock") {}

DemoTerminal::~DemoTerminal() {
    if (running_) {
        line_tests::runToEnd(tmux({"kill-server"}), nullptr);
    }
}

std::vector<std::string> DemoTerminal::tmux(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {kTmux, "-S", socket_, "-f", folder_ + "/tmux.conf"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

bool DemoTerminal::start(const std::string& command) {
    // The whole size is the terminal's (no status line); the pane and its
    // history stay when the command ends.
    if (!test_support::writeFile(folder_ + "/tmux.conf",
                                 "set -g status off\nset -g remain-on-exit on\n"
                                 "set -g history-limit 20000\n")) {
        return false;
    }
    // The exit status goes to a file of its own: tmux may mark the pane dead
    // and never learn the status.  bash waits out a Ctrl-C that its command
    // handles, so the status of a command that traps it is still written.
    if (!test_support::writeFile(folder_ + "/run", command + "\necho $? >'" + folder_ +
                                                       "/status.new' && mv '" + folder_ +
                                                       "/status.new' '" + folder_ + "/status'\n")) {
        return false;
    }
    running_ = line_tests::runToEnd(tmux({"new-session", "-d", "-x", std::to_string(columns_), "-y",
                                          std::to_string(rows_), "/bin/bash " + folder_ + "/run"}),
                                    nullptr) == 0;
    return running_;
}

std::string DemoTerminal::screen() const {
    std::string text;
    line_tests::runToEnd(tmux({"capture-pane", "-p", "-t", "0"}), &text);
    return text;
}

std::string DemoTerminal::history() const {
    std::string text;
    line_tests::runToEnd(tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "0"}), &text);
    return text;
}

bool DemoTerminal::type(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    return line_tests::runToEnd(tmux(args), nullptr) == 0;
}

std::string DemoTerminal::query(const std::string& format) const {
    std::string text;
    line_tests::runToEnd(tmux({"display-message", "-p", "-t", "0", format}), &text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

bool DemoTerminal::ended() const {
    // The status file comes as soon as the command ends, while tmux may not
    // yet have read the command's last output off the pane (a busy
    // machine): a history read then lacks the summary's end.  tmux marks
    // the pane dead only once the process has ended and the pane's output
    // is read to its end.
    return exitStatus() >= 0 && query("#{pane_dead}") == "1";
}

int DemoTerminal::exitStatus() const {
    const std::string status = test_support::readFile(folder_ + "/status");
    return status.empty() ? -1 : std::stoi(status);
}

std::string DemoTerminal::processes() const {
    // tmux starts the command as a session leader: its session is the pane's.
    std::string text;
    line_tests::runToEnd({"/bin/ps", "-o", "pid,stat,wchan:24,args", "--sid", query("#{pane_pid}")},
                         &text);
    return query("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}") + "\n" + text;
}

}  // namespace demo_tests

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
    running_ = line_tests::runToEnd(tmux({"new-session", "-d", "-x", std::to_string(columns_), "-y",
                                          std::to_string(rows_), command}),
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

// tmux may see the pane's end of output before the command's exit: the
// status (or the signal that ended it) is empty until then, and the end
// counts once both are in.
bool DemoTerminal::ended() const {
    return exitStatus() >= 0;
}

int DemoTerminal::exitStatus() const {
    const std::string dead = query("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}");
    const size_t second = dead.find(':', 2);
    if (dead.rfind("1:", 0) != 0 || second == std::string::npos) {
        return -1;
    }
    const std::string status = dead.substr(2, second - 2);
    const std::string signal = dead.substr(second + 1);
    return !status.empty() ? std::stoi(status) : !signal.empty() ? 128 + std::stoi(signal) : -1;
}

std::string DemoTerminal::processes() const {
    // tmux starts the command as a session leader: its session is the pane's.
    std::string text;
    line_tests::runToEnd({"/bin/ps", "-o", "pid,stat,wchan:24,args", "--sid", query("#{pane_pid}")},
                         &text);
    return query("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}") + "\n" + text;
}

}  // namespace demo_tests

#include "tests/line/line_world.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <sstream>

#include "tests/support/fast_clock.h"

namespace line_tests {

namespace {

using test_support::readFile;
using test_support::writeFile;

constexpr const char* kMgetty = "/usr/sbin/mgetty";
constexpr const char* kTmux = "/usr/bin/tmux";
constexpr const char* kPicocom = "/usr/bin/picocom";
constexpr const char* kUnshare = "/usr/bin/unshare";

std::string mgettyLogPath(const std::string& deviceName) {
    return "/var/log/mgetty/mg_" + deviceName + ".log";
}

}  // namespace

// The root check comes first, so an ordinary user hears about that before any missing program. Of
// several missing programs, the first in the list is named.
std::string whyNotRunnable() {
    if (::geteuid() != 0) {
        return "needs root: mgetty answers a device under /dev and locks it in /var/lock";
    }
    for (const char* program : {kMgetty, kTmux, kPicocom, kUnshare}) {
        if (::access(program, X_OK) != 0) {
            return std::string(program) + " is missing (tools/debian-packages.txt lists it)";
        }
    }
    return {};
}

// The PID keeps parallel processes apart and the counter keeps calls within one process apart: PID
// 4321 gets ringcheck-4321-0, then ringcheck-4321-1.
std::string uniqueName() {
    static std::atomic<int> next{0};
    return "ringcheck-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

// Output goes through a temporary file instead of a pipe, so a program that prints much can't
// block on a reader. -1 also stands for no temporary file and for a program that did not start. A
// run that overran its bound still hands over what it had written.
int runToEnd(const std::vector<std::string>& argv, std::string* output, double boundSeconds) {
    char pattern[] = "/tmp/ringcheck-run.XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) {
        return -1;
    }
    ::close(fd);
    const pid_t pid = test_support::startProgram(argv, {}, pattern, "/dev/null");
    int status = -1;
    if (pid > 0) {
        test_support::Ended ended = test_support::waitProgram(pid, boundSeconds);
        status = ended.finished ? ended.exitCode : -1;
    }
    if (output != nullptr) {
        *output = readFile(pattern);
    }
    ::unlink(pattern);
    return status;
}

// Counts matches that don't overlap, since the search resumes behind the last one: "aa" is found
// twice in "aaaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

bool startExchange(test_support::ModemSim& exchange, const std::string& folder,
                   const std::string& bbsDevice) {
    // ModemSim names each modem's link and logs FOLDER/NAME; the BBS's link
    // must be mgetty's device, so it is made there and the name points at it.
    // The BBS's modem reports the calling number, for mgetty's CALLER_ID.
    // The modems ring and train on the fast clock; the caller answers the
    // call-back by hand, through tmux, so an unanswered call still rings for
    // 30 s of real time.  The dialer keeps the real clock: its DELAY is the
    // caller's time to answer.
    const std::string noAnswerMs = std::to_string(30'000 * test_support::kFastClock);
    if (!exchange.startExchange(
            folder, {{kBbsNumber, "bbs", {"--caller-id"}}, {kCallerNumber, "caller"}},
            test_support::withFastClock({"--ring-ms", "1500", "--no-answer-ms", noAnswerMs}))) {
        return false;
    }
    char target[256] = {};
    const ssize_t n = ::readlink(exchange.link("bbs").c_str(), target, sizeof target - 1);
    return n > 0 && ::symlink(target, bbsDevice.c_str()) == 0;
}

Mgetty::~Mgetty() {
    // A process that wait() has dealt with is left alone, as its PID may belong to another process
    // by now. Otherwise waitpid after the kill makes sure it is gone before its log and lock are
    // removed.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!deviceName_.empty()) {
        ::unlink(mgettyLogPath(deviceName_).c_str());
        // What the login program left of mgetty's lock: it holds a dead PID.
        ::unlink(("/var/lock/LCK.." + deviceName_).c_str());
    }
}

bool Mgetty::start(const std::string& folder, const std::string& deviceName,
                   const std::string& loginProgram) {
    return startWithLoginLine(folder, deviceName, "*\t-\t-\t" + loginProgram + " @");
}

bool Mgetty::startWithLoginLine(const std::string& folder, const std::string& deviceName,
                                const std::string& loginLine) {
    deviceName_ = deviceName;
    // login.config must be root's and 0600, or mgetty ignores it.
    const std::string loginConfig = folder + "/login.config";
    writeFile(loginConfig, loginLine + "\n");
    ::chmod(loginConfig.c_str(), 0600);
    writeFile(folder + "/issue", "Ringcheck line test\n");
    writeFile(folder + "/mgetty.config",
              "debug 4\nlogin-conf-file " + loginConfig + "\nissue-file " + folder + "/issue\n");
    ::unlink(mgettyLogPath(deviceName).c_str());
    // unshare and sh exec in turn: the process stays one, first mgetty, then
    // the login program, so its end is the session's. Two rings: the modem
    // reports the caller ID after the first, as on a real line.
    const std::string script = "mount --bind " + folder +
                               "/mgetty.config /etc/mgetty/mgetty.config && exec " + kMgetty +
                               " -x 4 -s 38400 -n 2 " + deviceName;
    pid_ = test_support::startProgram(
        {kUnshare, "--mount", "--propagation", "private", "/bin/sh", "-c", script}, {},
        folder + "/mgetty.out", folder + "/mgetty.err");
    return pid_ > 0;
}

// start() removes an old log before it launches mgetty, so the text found here comes from this
// run.
bool Mgetty::waitReady(double seconds) {
    return waitUntil([&] { return log().find("waiting...") != std::string::npos; }, seconds);
}

test_support::Ended Mgetty::wait(double seconds) {
    test_support::Ended ended = test_support::waitProgram(pid_, seconds);
    ended_ = true;
    return ended;
}

std::string Mgetty::log() const {
    return readFile(mgettyLogPath(deviceName_));
}

CallerTerminal::~CallerTerminal() {
    stop();
}

// With a socket of its own and /dev/null as configuration, the session shares no server with the
// user's tmux and takes no settings from it. socket_ must be set before this is called, which
// start() does.
std::vector<std::string> CallerTerminal::tmux(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {kTmux, "-S", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

bool CallerTerminal::start(const std::string& device) {
    // The server's socket lies beside the device, in the test's folder, and
    // goes with it (tmux leaves its socket behind when the server ends).
    socket_ = device + ".tmux";
    // With -d the tmux command returns at once, so its exit status tells that the session was
    // made, not that picocom opened the device; the wait for picocom's own text covers that.
    // running_ is set before that wait, so stop() still ends the server when the text doesn't
    // come.
    running_ = runToEnd(tmux({"new-session", "-d", "-x", "100", "-y", "40",
                              std::string(kPicocom) + " -b 2400 " + device}),
                        nullptr) == 0;
    return running_ && waitFor("Terminal ready", 10);
}

// Each element becomes an argument of its own: tmux sends "Enter" as the key and "ATA" as three
// characters. True means that tmux took the keys, not that the program has acted on them.
bool CallerTerminal::type(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    return runToEnd(tmux(args), nullptr) == 0;
}

std::string CallerTerminal::screen() const {
    std::string text;
    // "-S -" starts the capture at the oldest history line. -J joins wrapped lines, so a text
    // broken at column 100 is still found whole; it also keeps trailing spaces.
    runToEnd(tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "0"}), &text);
    return text;
}

std::string CallerTerminal::visibleScreen() const {
    std::string text;
    runToEnd(tmux({"capture-pane", "-p", "-J", "-t", "0"}), &text);
    return text;
}

bool CallerTerminal::waitForVisible(const std::string& text, bool shown, double seconds) {
    return waitUntil([&] { return (visibleScreen().find(text) != std::string::npos) == shown; },
                     seconds);
}

// The count covers the whole history, not what is new since the last call: a second CONNECT has to
// be awaited with times = 2, or the first one satisfies the wait at once.
bool CallerTerminal::waitFor(const std::string& text, double seconds, int times) {
    return waitUntil([&] { return count(screen(), text) >= times; }, seconds);
}

// Goes through the lines from oldest to newest and lets a later match replace an earlier one, so a
// number left in the history gives way to the newest.
int CallerTerminal::lastCode() const {
    std::istringstream lines(screen());
    int code = -1;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        const std::size_t last = line.find_last_not_of(' ');
        // Blank lines must go first, because the subtraction means nothing for npos. The limit
        // lets words of up to five characters through: "  4821 " has first 2 and last 5, a
        // difference of 3, and gives 4821. It also keeps stoi within the range of int.
        if (first == std::string::npos || last - first > 4) {
            continue;
        }
        const std::string word = line.substr(first, last - first + 1);
        bool digits = true;
        for (char c : word) {
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
        }
        if (digits) {
            code = std::stoi(word);
        }
    }
    return code;
}

// Ending the server ends picocom with it. Clearing running_ makes a second call harmless, so a
// test may stop the terminal before the destructor does.
void CallerTerminal::stop() {
    if (running_) {
        runToEnd(tmux({"kill-server"}), nullptr);
        running_ = false;
    }
}

}  // namespace line_tests

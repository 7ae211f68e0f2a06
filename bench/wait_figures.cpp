// Prints how a dialer waits through a silent dial: its wakeups a second (the
// kernel's count of its context switches, /proc/PID/status) and its CPU
// share (/proc/PID/schedstat) over a window inside the wait, for zunkx and
// for ppp's chat on the same simulated modem with the same commands.  A
// measuring tool, not a test: it prints and asserts nothing.
//
// Usage: wait_figures MODEMSIM ZUNKX CHAT [RUNS] [SILENT_SECONDS]
//   (default 3 runs of a 15 s silent wait; the window leaves out its first
//   and last seconds)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Each measurement starts a fresh modem simulator and one dialer in their own temporary directory,
// and waits for the simulator's command log to show the dial. It then takes two usage samples of
// the dialer inside the silence and turns their differences into rates. The dialer is reaped
// before the simulator is stopped, since it needs the modem's answer to finish by itself.
extern char** environ;

#include "bench/process_usage.h"

namespace {

using bench::monotonicNs;
using bench::sleepNs;
using Sample = bench::ProcessUsage;

// Starts `args` with the environment plus `env`; standard input and output
// on `ioPath` when given (else /dev/null), standard error to /dev/null.
pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& env,
            const std::string& ioPath, int stdoutFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string io = ioPath.empty() ? "/dev/null" : ioPath;
    // Opened for both reading and writing because the same descriptor may become standard output
    // below. File actions run in the order they were added, so standard input is already open when
    // it is duplicated. O_NOCTTY keeps a terminal at this path from becoming the child's
    // controlling terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, io.c_str(), O_RDWR | O_NOCTTY, 0);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The additions come before the inherited variables, so a lookup that stops at the first
    // match, as glibc's getenv does, finds them ahead of an inherited variable of the same name.
    std::vector<std::string> environment = env;
    for (char** e = environ; *e != nullptr; ++e) {
        environment.push_back(*e);
    }
    std::vector<char*> argp, envp;
    // The pointers refer to the strings' own storage, so neither args nor environment may change
    // between here and the spawn.
    for (std::string& a : args) {
        argp.push_back(a.data());
    }
    argp.push_back(nullptr);
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    int error = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// A file that does not exist yet reads as empty, so polling can begin before the log has been
// created.
bool fileHolds(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

// A -1 left in a field means that figure was not obtained; main prints it as it is.
struct Window {
    double seconds = 0;
    double wakeupsPerSecond = -1;
    double cpuPercent = -1;
    int exitCode = -1;
};

enum class Dialer { kZunkx, kChat };

Window measure(Dialer which, const std::string& program, const std::string& modemsim, int silent) {
    Window window;
    char pattern[] = "/tmp/wait-figures-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return window;
    }
    const std::string dir = pattern;
    const std::string link = dir + "/modem";
    const std::string commands = dir + "/commands";
    int ready[2];
    if (pipe(ready) != 0) {
        return window;
    }
    pid_t sim = spawn({modemsim, "--link", link, "--command-log", commands, "--dial-delay-ms",
                       std::to_string(silent * 1000)},
                      {}, "", ready[1]);
    // With the parent's write end closed, a simulator that exits without writing gives end of
    // file, and the read below returns 0 instead of blocking.
    close(ready[1]);
    char word[256] = {};
    pollfd rp{ready[0], POLLIN, 0};
    // The simulator counts as started once it prints anything within 10 s; what it prints is not
    // examined.
    const bool started =
        sim > 0 && poll(&rp, 1, 10'000) == 1 && read(ready[0], word, sizeof word - 1) > 0;
    close(ready[0]);
    pid_t child = -1;
    if (started) {
        // Longer than the modem's delay, so the dialer does not give up first: a 15 s silence gets
        // a 25 s timeout.
        const std::string timeout = std::to_string(silent + 10);
        if (which == Dialer::kZunkx) {
            child = spawn(
                {program, "1", "2400", "5551234", timeout, "ATZ", "ATE0V1X4H0", "ATDP", "OK", "1"},
                {"FOSSIL_PORT0=" + link, "ZUNKX_LOCK_DIR=" + dir}, "");
        } else {
            // chat talks over its standard input and output, so the modem link is passed as
            // ioPath, while zunkx gets it through FOSSIL_PORT0. The arguments alternate expected
            // text and text to send; the empty first one sends ATZ without waiting.
            child = spawn({program, "-t", timeout, "", "ATZ", "OK", "ATE0V1X4H0", "OK",
                           "ATDP5551234", "CONNECT"},
                          {}, link);
        }
    }
    if (child > 0) {
        // Once the modem has the dial command, its answer comes `silent`
        // seconds later; the window starts a second into that silence.
        const std::int64_t giveUp = monotonicNs() + 20'000'000'000LL;
        while (!fileHolds(commands, "ATDP") && monotonicNs() < giveUp) {
            sleepNs(10'000'000);
        }
        sleepNs(1'000'000'000);
        Sample first = bench::processUsage(child);
        // With silent at 15 the samples are 12 s apart, from about 1 s to 13 s after the dial
        // command, which leaves some 2 s before the answer is due.
        sleepNs(static_cast<std::int64_t>(silent - 3) * 1'000'000'000);
        Sample last = bench::processUsage(child);
        // Taken from the samples' own timestamps, so a sleep that overruns does not distort the
        // rates.
        const double seconds = static_cast<double>(last.at - first.at) / 1e9;
        window.seconds = seconds;
        if (first.switches >= 0 && last.switches >= 0) {
            window.wakeupsPerSecond = static_cast<double>(last.switches - first.switches) / seconds;
        }
        if (first.cpuNs >= 0 && last.cpuNs >= 0) {
            // Both differences are in nanoseconds: 12 ms of CPU time over a 12 s window gives 0.1
            // %.
            window.cpuPercent = 100.0 * static_cast<double>(last.cpuNs - first.cpuNs) /
                                static_cast<double>(last.at - first.at);
        }
        int status = 0;
        // The dialer normally ends by itself after the answer. One still running silent + 30
        // seconds from here is killed and reaped, and its exit code then stays -1 because it did
        // not exit normally.
        const std::int64_t end =
            monotonicNs() + static_cast<std::int64_t>(silent + 30) * 1'000'000'000;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (monotonicNs() > end) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            sleepNs(20'000'000);
        }
        window.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (sim > 0) {
        kill(sim, SIGTERM);
        waitpid(sim, nullptr, 0);
    }
    // The error_code overload keeps a failed cleanup from throwing away the measured window.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: wait_figures MODEMSIM ZUNKX CHAT [RUNS] [SILENT_SECONDS]\n");
        return 2;
    }
    const std::string modemsim = argv[1];
    const std::string zunkx = argv[2];
    const std::string chat = argv[3];
    const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
    const int silent = argc > 5 ? std::atoi(argv[5]) : 15;
    // Lets the tool outlive a closed output pipe and still stop its children. An ignored signal
    // stays ignored across exec, so the spawned programs inherit this too.
    signal(SIGPIPE, SIG_IGN);
    // At 5 s the window is down to 2 s; at 3 s or less nothing would be left of it.
    if (silent < 5) {
        std::fprintf(stderr, "wait_figures: the silent wait needs at least 5 s\n");
        return 2;
    }
    std::printf("a dial answered after %d s of silence; window: %d s inside the wait\n", silent,
                silent - 3);
    std::printf("%-6s %4s %10s %11s %8s %6s\n", "dialer", "run", "window s", "wakeups/s", "cpu %",
                "exit");
    for (Dialer which : {Dialer::kZunkx, Dialer::kChat}) {
        const char* name = which == Dialer::kZunkx ? "zunkx" : "chat";
        // posix_spawn does not search PATH, so the program arguments must be paths, and access
        // checks the same path that would be run.
        if (which == Dialer::kChat && access(chat.c_str(), X_OK) != 0) {
            std::printf("%-6s   (no %s: install Debian's ppp)\n", name, chat.c_str());
            continue;
        }
        for (int run = 1; run <= runs; ++run) {
            Window w = measure(which, which == Dialer::kZunkx ? zunkx : chat, modemsim, silent);
            std::printf("%-6s %4d %10.2f %11.2f %8.3f %6d\n", name, run, w.seconds,
                        w.wakeupsPerSecond, w.cpuPercent, w.exitCode);
            // Shows each row as soon as its run ends, even when the output goes to a file or pipe.
            std::fflush(stdout);
        }
    }
    return 0;
}

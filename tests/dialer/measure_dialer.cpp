// Prints how the real zunkx waits: its CPU time as a share of its wall time
// over a run with a silent dial wait, and the delay from the moment the
// modem wrote a reply's closing CR to the moment zunkx printed its "RX : "
// line for it. A measuring tool, not a test: it prints and asserts nothing.
//
// Usage: measure_dialer ZUNKX MODEMSIM [RUNS] [SILENT_SECONDS]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Starts `args` with `env` added, standard output into `outFd`.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd) {
    test_support::Stdio stdio;
    stdio.outFd = outFd;
    stdio.errFd = STDERR_FILENO;  // the measuring run's own
    return test_support::startProgram(args, env, stdio);
}

// CPU time of `pid` so far in ns (/proc/PID/schedstat), -1 when unknown.
std::int64_t cpuNs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return in ? ns : -1;
}

struct TimedLine {
    std::int64_t at;   // CLOCK_MONOTONIC when it arrived
    std::int64_t cpu;  // the child's CPU time then
    std::string text;
};

// Lines read from `fd` until it closes, each with the time it arrived.
std::vector<TimedLine> timedLines(int fd, pid_t child, int boundSeconds) {
    std::vector<TimedLine> lines;
    std::string partial;
    const std::int64_t end = monotonicNs() + boundSeconds * 1'000'000'000LL;
    while (monotonicNs() < end) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 1000) <= 0) {
            continue;
        }
        char buffer[512];
        ssize_t n = read(fd, buffer, sizeof buffer);
        std::int64_t at = monotonicNs();
        if (n <= 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                lines.push_back({at, cpuNs(child), partial});
                partial.clear();
            } else {
                partial.push_back(buffer[i]);
            }
        }
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure_dialer ZUNKX MODEMSIM [RUNS] [SILENT_SECONDS]\n");
        return 2;
    }
    const std::string zunkx = argv[1];
    const std::string modemsim = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const int silent = argc > 4 ? std::atoi(argv[4]) : 15;
    signal(SIGPIPE, SIG_IGN);

    std::printf("zunkx against modemsim, %d runs, dial answered after %d s of silence\n", runs,
                silent);
    std::printf("%-4s %8s %8s %7s  %8s %8s %7s  %s\n", "run", "wall s", "cpu ms", "cpu %", "wait s",
                "cpu ms", "cpu %", "reply CR -> RX line (ms): reset, init, dial");
    std::printf("     (whole run)                 (silent dial wait)\n");
    for (int run = 1; run <= runs; ++run) {
        // Whatever happens, this run's folder and modem go with it.
        const test_support::TempDir folder;
        if (folder.path().empty()) {
            return 1;
        }
        const std::string dir = folder.path();
        struct Cleanup {
            pid_t sim = -1;
            ~Cleanup() { test_support::stopProgram(sim, 10); }
        } cleanup;
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            return 1;
        }
        pid_t sim = spawn({modemsim, "--link", dir + "/modem", "--timing-log", dir + "/timing",
                           "--dial-delay-ms", std::to_string(silent * 1000)},
                          {}, ready[1]);
        cleanup.sim = sim;
        close(ready[1]);
        char word[256] = {};
        pollfd rp{ready[0], POLLIN, 0};
        if (sim < 0 || poll(&rp, 1, 10'000) != 1 || read(ready[0], word, sizeof word - 1) <= 0) {
            std::fprintf(stderr, "modemsim did not start\n");
            return 1;
        }
        close(ready[0]);

        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            return 1;
        }
        // The dial time-out leaves room for the late answer.
        const std::string timeout = std::to_string(silent + 10);
        std::int64_t start = monotonicNs();
        pid_t child =
            spawn({zunkx, "1", "2400", "5551234", timeout, "ATZ", "ATE0V1X4H0", "ATDP", "OK", "1"},
                  {"FOSSIL_PORT0=" + dir + "/modem", "ZUNKX_LOCK_DIR=" + dir}, out[1]);
        close(out[1]);
        auto lines = timedLines(out[0], child, silent + 60);
        close(out[0]);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        std::int64_t wall = monotonicNs() - start;
        test_support::stopProgram(sim, 10);
        cleanup.sim = -1;

        // Replies in the order the modem sent them, matched to the RX lines.
        std::vector<std::int64_t> replies;
        std::ifstream timing(dir + "/timing");
        std::string tag;
        std::int64_t at = 0;
        std::string rest;
        while (timing >> tag >> at && std::getline(timing, rest)) {
            replies.push_back(at);
        }
        std::vector<std::int64_t> seen;
        // The silent dial wait: from the dial's TX line to its RX line.
        std::int64_t dialAt = 0, dialCpu = -1, waitWall = 0, waitCpu = -1;
        for (const TimedLine& line : lines) {
            if (line.text.rfind("RX : ", 0) == 0) {
                seen.push_back(line.at);
            }
            if (line.text.rfind("TX : ATDP", 0) == 0) {
                dialAt = line.at;
                dialCpu = line.cpu;
            }
            if (line.text == "RX : CONNECT" && dialCpu >= 0 && line.cpu >= 0) {
                waitWall = line.at - dialAt;
                waitCpu = line.cpu - dialCpu;
            }
        }
        double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        std::printf("%-4d %8.2f %8.1f %7.3f  ", run, wall / 1e9, cpuMs, cpuMs / (wall / 1e6) * 100);
        if (waitCpu >= 0 && waitWall > 0) {
            std::printf("%8.2f %8.2f %7.3f  ", waitWall / 1e9, waitCpu / 1e6,
                        100.0 * static_cast<double>(waitCpu) / static_cast<double>(waitWall));
        } else {
            std::printf("%8s %8s %7s  ", "-", "-", "-");
        }
        for (std::size_t i = 0; i < seen.size() && i < replies.size(); ++i) {
            std::printf("%s%.2f", i ? ", " : "", (seen[i] - replies[i]) / 1e6);
        }
        std::printf("  (exit %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        std::fflush(stdout);
    }
    return 0;
}

// Prints how bbs-host waits while a caller on a modem line sits at a
// prompt: its CPU share (/proc/PID/schedstat) and wakeups a second (its
// context switches, /proc/PID/status) over a window of the wait. The host
// runs as mgetty starts it, "--line -" on a pty that is its controlling
// terminal; this program holds the master and says nothing, as a caller
// who does not type. A measuring tool, not a test: it prints and asserts
// nothing.
//
// Usage: line_wait_figures BBS_HOST SCRIPT_MODULE [RUNS] [SECONDS]
//   (default 3 runs of a 15 s wait; the window leaves out its first and
//   last seconds)

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/process_usage.h"
#include "tests/support/line_reads.h"

namespace {

using bench::monotonicNs;
using bench::sleepNs;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: line_wait_figures BBS_HOST SCRIPT_MODULE [RUNS] [SECONDS]\n");
        return 2;
    }
    const std::string host = argv[1];
    const std::string module = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 15;

    char pattern[] = "/tmp/line-wait-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path board = pattern;
    std::ofstream(board / "users.ini") << "[user 1]\nname=Quiet Caller\n";
    std::ofstream(board / "script.txt") << "print waiting\\n\nkey\n";
    std::filesystem::copy_file(module, board / "scriptmod.so");

    int status = 0;
    for (int run = 1; run <= runs; ++run) {
        int master = -1;
        pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            const std::string folder = board.string();
            ::execl(host.c_str(), host.c_str(), "--board", folder.c_str(), "--user", "1",
                    "--minutes", "10", "--line", "-", "scriptmod", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0) {
            std::perror("forkpty");
            return 1;
        }
        // What the host shows, until its prompt or a bound of 10 s.
        if (test_support::readUntil(master, "waiting", 10).find("waiting") == std::string::npos) {
            std::printf("run %d: the host never showed its prompt\n", run);
            status = 1;
        } else {
            sleepNs(1'000'000'000);
            const bench::ProcessUsage before = bench::processUsage(pid);
            const std::int64_t start = monotonicNs();
            sleepNs((seconds - 2) * 1'000'000'000LL);
            const bench::ProcessUsage after = bench::processUsage(pid);
            const double wall = static_cast<double>(monotonicNs() - start) / 1e9;
            std::printf("run %d: CPU %.4f%% of %.1f s at the prompt, %.1f wakeups/s\n", run,
                        100.0 * static_cast<double>(after.cpuNs - before.cpuNs) / 1e9 / wall, wall,
                        static_cast<double>(after.switches - before.switches) / wall);
        }
        ::close(master);  // the caller hangs up
        int ended = 0;
        ::waitpid(pid, &ended, 0);
    }
    std::filesystem::remove_all(board);
    return status;
}

// Prints what users.ini costs as it grows: a whole bbs-host session of a
// caller who declines (the host's start, the module's record read, the
// write-back at the end), the host's peak memory beside the file's size, one
// record write as the host makes it (the time it holds the lock), and
// `bbs-host --check` with its peak memory beside the file's size.  A measuring tool, not a test: it
// prints and asserts nothing.
//
// Usage: users_figures BBS_HOST DEMO_BOARD [RUNS] [RECORDS...]
//   (default 3 runs; 10, 10000, 100000 and 1000000 records)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/board/user_store.h"

extern char** environ;

namespace {

double secondsNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A board's users.ini with `records` callers, each like the demo caller.
std::string usersFile(int records) {
    std::string text = "; the board's callers\n";
    for (int n = 0; n < records; ++n) {
        const std::string no = std::to_string(n);
        text += "[user " + no +
                "]\nname=" + (n == 1 ? std::string("Demo Caller") : "Caller " + no) +
                "\nlevel=100\nflags=A\nvoice=555-" + std::to_string(10000 + n % 90000) +
                "\ndata=555-0102\nlocation=Springfield\nfirst call=2026-12-22\n\n";
    }
    return text;
}

struct Run {
    double wall = 0;
    long maxRssKb = 0;
    int status = -1;
};

// Runs `argv` with standard input from `inputFile` and output to /dev/null.
Run runProgram(std::vector<std::string> argv, const std::string& inputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    Run run;
    const double start = secondsNow();
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = secondsNow() - start;
    run.maxRssKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: users_figures BBS_HOST DEMO_BOARD [RUNS] [RECORDS...]\n");
        return 2;
    }
    const std::string host = argv[1];
    const std::string demo = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::vector<int> sizes;
    for (int i = 4; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {10, 10000, 100000, 1000000};
    }

    char pattern[] = "/tmp/users-figures-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const std::string board = pattern;
    for (const char* name : {"settings.ini", "zunk.dat"}) {
        writeAll(board + "/" + name, readAll(demo + "/" + name));
    }
    // The caller declines the call-back, leaves no note, and presses a key.
    writeAll(board + "/.keys", "nnx");

    std::printf(
        "median of %d runs; a session: the caller declines (start, record read, write-back)\n",
        runs);
    std::printf("%9s %8s %10s %8s %9s %8s %10s %9s %9s %8s\n", "records", "file MB", "session s",
                "x prev", "peak MB", "x file", "write ms", "check s", "check MB", "x file");
    double previous = 0;
    for (int records : sizes) {
        const std::string text = usersFile(records);
        writeAll(board + "/users.ini", text);
        std::vector<double> sessions;
        std::vector<double> checks;
        long peakKb = 0;
        long checkPeakKb = 0;
        for (int run = 0; run < runs; ++run) {
            Run session = runProgram(
                {host, "--board", board, "--user", "1", "--port", "1", "--speed", "2400", "zunk"},
                board + "/.keys");
            if (session.status != 10) {
                std::fprintf(stderr, "the session ended with status %d\n", session.status);
            }
            sessions.push_back(session.wall);
            peakKb = std::max(peakKb, session.maxRssKb);
            writeAll(board + "/users.ini", text);
            Run check = runProgram({host, "--check", "--board", board}, "/dev/null");
            checks.push_back(check.wall);
            checkPeakKb = std::max(checkPeakKb, check.maxRssKb);
        }
        // One record write as the host makes it: the lock, the read under it,
        // the merge and the atomic replace.
        std::vector<double> writes;
        bbshost::UserStore store(board + "/users.ini");
        ringcheck::UserRecord record;
        if (!store.load(1, record)) {
            std::fprintf(stderr, "record 1 cannot be read\n");
            return 1;
        }
        for (int run = 0; run < std::max(runs, 5); ++run) {
            record.level = static_cast<std::uint16_t>(100 + run);
            const double start = secondsNow();
            if (!store.store(1, record)) {
                std::fprintf(stderr, "record 1 cannot be written\n");
                return 1;
            }
            writes.push_back(secondsNow() - start);
        }
        const double session = median(sessions);
        char ratio[32] = "-";
        if (previous > 0) {
            std::snprintf(ratio, sizeof ratio, "%.1f", session / previous);
        }
        const double fileMb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
        const double peakMb = static_cast<double>(peakKb) / 1024.0;
        // Beside a small file the figure is the program itself.
        const double checkPeakMb = static_cast<double>(checkPeakKb) / 1024.0;
        char perFile[32] = "-";
        char checkPerFile[32] = "-";
        if (fileMb >= 1) {
            std::snprintf(perFile, sizeof perFile, "%.1f", peakMb / fileMb);
            std::snprintf(checkPerFile, sizeof checkPerFile, "%.1f", checkPeakMb / fileMb);
        }
        std::printf("%9d %8.2f %10.3f %8s %9.1f %8s %10.2f %9.3f %9.1f %8s\n", records, fileMb,
                    session, ratio, peakMb, perFile, median(writes) * 1e3, median(checks),
                    checkPeakMb, checkPerFile);
        std::fflush(stdout);
        previous = session;
    }
    std::error_code ignored;
    std::filesystem::remove_all(board, ignored);
    return 0;
}

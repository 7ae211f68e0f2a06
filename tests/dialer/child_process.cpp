/*
 * Starts programs for the dialer's tests and ends them within bounded waits. A plain run goes
 * through the shared start and wait helpers. The modem simulator is spawned here with a pipe on
 * its standard output, so that the constructor can wait for its ready line; its logs are read only
 * after it has been stopped.
 */
#include "tests/dialer/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace dialer_tests {

namespace {

// The pointers borrow the strings' own storage, so the vector must outlive them unchanged. The
// closing null ends the argument list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& stdoutFile, const std::string& stderrFile,
                     int boundSeconds) {
    RunResult result;
    const pid_t pid = test_support::startProgram(argv, env, stdoutFile, stderrFile);
    if (pid < 0) {
        // A program that could not start gives the defaults: not finished, exit code -1.
        return result;
    }
    const test_support::Ended ended = test_support::waitProgram(pid, boundSeconds);
    result.finished = ended.finished;
    result.exitCode = ended.exitCode;
    return result;
}

// A failed start only leaves ready_ false, so the caller must check ready() before using the link.
ModemSim::ModemSim(const TempDir& dir, const std::vector<std::string>& options) {
    link_ = dir.file("modem");
    rx_ = dir.file("rx.log");
    events_ = dir.file("events.log");
    std::vector<std::string> args = {MODEMSIM_PATH, "--link",      link_,  "--rx-log",
                                     rx_,           "--event-log", events_};
    args.insert(args.end(), options.begin(), options.end());
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made onto its standard output
    // stays open.
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    auto argp = pointers(args);
    int e = posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end, a simulator that died early would never show as end of file
    // below.
    close(out[1]);
    if (e != 0) {
        // Marks that there is no child, so stop() sends no signal.
        pid_ = -1;
        close(out[0]);
        return;
    }
    // "ready LINK\n", within a generous bound.
    std::string seen;
    const std::string expected = "ready " + link_ + "\n";
    // At most 100 waits of 100 ms each, so about ten seconds in all.
    for (int i = 0; i < 100 && seen.size() < expected.size(); ++i) {
        pollfd pfd{out[0], POLLIN, 0};
        if (poll(&pfd, 1, 100) == 1) {
            char c;
            if (read(out[0], &c, 1) != 1) {
                break;
            }
            seen.push_back(c);
        }
    }
    close(out[0]);
    ready_ = seen == expected;
}

// Clearing the pid makes a second call do nothing, so the destructor may follow an earlier stop.
void ModemSim::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        test_support::waitProgram(pid_, 10);
        pid_ = -1;
    }
}

ModemSim::~ModemSim() {
    stop();
}

// Stops first, so the log can no longer grow while it is read.
std::string ModemSim::stopAndReadRx() {
    stop();
    return readFile(rx_);
}

std::string ModemSim::stopAndReadEvents() {
    stop();
    return readFile(events_);
}

}  // namespace dialer_tests

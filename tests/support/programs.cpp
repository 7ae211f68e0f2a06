/*
 * Spawns test programs with posix_spawn and collects how they ended. The start functions turn a
 * Stdio into file actions for the child and return a pid, or -1 on failure. That pid goes to
 * waitProgram or stopProgram, which poll until the program ends or the bound runs out. A failed
 * start may be passed on unchecked: it comes back as a default Ended.
 */
#include "tests/support/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/child_wait.h"
#include "tests/support/fast_clock.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace test_support {

std::string programPath(const std::string& name) {
    return std::string(TEST_SUPPORT_BIN_DIR) + "/" + name;
}

std::string fastDialerPath() {
    return TEST_SUPPORT_FAST_DIALER;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env = extra;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    return env;
}

pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const Stdio& stdio) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // closeIn wins over inFd, and inFd over inFile.
    if (stdio.closeIn) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else if (stdio.inFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdio.inFd, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdio.inFile.c_str(), O_RDONLY, 0);
    }
    const auto output = [&](int target, int fd, const std::string& file) {
        if (fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, fd, target);
        } else {
            posix_spawn_file_actions_addopen(&actions, target, file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
    };
    output(STDOUT_FILENO, stdio.outFd, stdio.outFile);
    output(STDERR_FILENO, stdio.errFd, stdio.errFile);
    // posix_spawn wants pointers to non-const char, so it gets copies, which must outlive the
    // call.
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = environmentWith(env);
    auto argp = detail::pointers(args);
    auto envp = detail::pointers(envs);
    pid_t pid = -1;
    // Errors come back as the return value, not in errno, and argv[0] is not looked up in PATH.
    const int error = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& stdoutFile, const std::string& stderrFile,
                   const std::string& stdinFile) {
    Stdio stdio;
    stdio.inFile = stdinFile;
    stdio.outFile = stdoutFile;
    stdio.errFile = stderrFile;
    return startProgram(argv, env, stdio);
}

Ended waitProgram(pid_t pid, double boundSeconds) {
    Ended ended;
    // To kill(), 0 means our own process group and -1 every process we may signal, so neither may
    // get that far.
    if (pid <= 0) {
        return ended;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // With a bound of 0.05 the program is looked at about every 10 ms, some five times; a bound of
    // 0 kills it at once.
    while (seconds() < boundSeconds) {
        if (detail::reap(pid, ended, false)) {
            ended.finished = true;
            ended.wallSeconds = seconds();
            return ended;
        }
        ::usleep(10'000);
    }
    ::kill(pid, SIGKILL);
    detail::reap(pid, ended, true);
    ended.wallSeconds = seconds();
    return ended;
}

Ended stopProgram(pid_t pid, double boundSeconds) {
    // The same guard as in waitProgram, needed here because the signal goes out first.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
    }
    return waitProgram(pid, boundSeconds);
}

Ended runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& stdoutFile, const std::string& stderrFile, double boundSeconds,
                 const std::string& stdinFile) {
    return waitProgram(startProgram(argv, env, stdoutFile, stderrFile, stdinFile), boundSeconds);
}

}  // namespace test_support

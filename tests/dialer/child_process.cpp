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

void pauseMs(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1'000'000L};
    nanosleep(&ts, nullptr);
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// The environment with `extra` (NAME=VALUE) replacing same-named entries.
std::vector<std::string> environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extra) {
            std::string name = x.substr(0, x.find('=') + 1);
            replaced = replaced || entry.rfind(name, 0) == 0;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Waits for `pid` up to `boundMs`; kills it when the bound runs out.
RunResult waitBounded(pid_t pid, int boundMs) {
    RunResult r;
    int status = 0;
    for (int waited = 0;; waited += 10) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            r.finished = true;
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return r;
        }
        if (done < 0 || waited >= boundMs) {
            break;
        }
        pauseMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return r;
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/zunkx-it-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& stdoutFile, const std::string& stderrFile,
                     int boundSeconds) {
    std::vector<std::string> args = argv;
    std::vector<std::string> envStrings = environment(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    auto argp = pointers(args);
    auto envp = pointers(envStrings);
    int e = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (e != 0) {
        return {};
    }
    return waitBounded(pid, boundSeconds * 1000);
}

ModemSim::ModemSim(const TempDir& dir, const std::vector<std::string>& options) {
    link_ = dir.file("modem");
    rx_ = dir.file("rx.log");
    events_ = dir.file("events.log");
    std::vector<std::string> args = {MODEMSIM_PATH, "--link",      link_,  "--rx-log",
                                     rx_,           "--event-log", events_};
    args.insert(args.end(), options.begin(), options.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    auto argp = pointers(args);
    int e = posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (e != 0) {
        pid_ = -1;
        close(out[0]);
        return;
    }
    // "ready LINK\n", within a generous bound.
    std::string seen;
    const std::string expected = "ready " + link_ + "\n";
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

void ModemSim::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        RunResult r = waitBounded(pid_, 10'000);
        (void)r;
        pid_ = -1;
    }
}

ModemSim::~ModemSim() {
    stop();
}

std::string ModemSim::stopAndReadRx() {
    stop();
    return readFile(rx_);
}

std::string ModemSim::stopAndReadEvents() {
    stop();
    return readFile(events_);
}

}  // namespace dialer_tests

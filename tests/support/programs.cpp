#include "tests/support/programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) {
        out.push_back(text.data());
    }
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env = extra;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    return env;
}

double cpuOf(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reaps `pid` if it has ended; true then, with `ended` filled.
bool reap(pid_t pid, Ended& ended, bool block) {
    int status = 0;
    rusage usage{};
    const pid_t got = ::wait4(pid, &status, block ? 0 : WNOHANG, &usage);
    if (got != pid) {
        return false;
    }
    ended.cpuSeconds = cpuOf(usage);
    if (WIFEXITED(status)) {
        ended.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ended.signal = WTERMSIG(status);
    }
    return true;
}

}  // namespace

TempDir::TempDir() {
    char pattern[] = "/tmp/ringcheck-faults.XXXXXX";
    if (::mkdtemp(pattern) != nullptr) {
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
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& stdoutFile, const std::string& stderrFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = environmentWith(env);
    auto argp = pointers(args);
    auto envp = pointers(envs);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

Ended waitProgram(pid_t pid, double boundSeconds) {
    Ended ended;
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < boundSeconds) {
        if (reap(pid, ended, false)) {
            ended.finished = true;
            ended.wallSeconds = secondsSince(start);
            return ended;
        }
        ::usleep(20'000);
    }
    ::kill(pid, SIGKILL);
    reap(pid, ended, true);
    ended.wallSeconds = secondsSince(start);
    return ended;
}

PtyProgram::~PtyProgram() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

bool PtyProgram::start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        return false;
    }
    const char* slaveName = ::ptsname(master_);
    if (slaveName == nullptr) {
        return false;
    }
    const std::string slavePath = slaveName;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(master_, TIOCSWINSZ, &size);
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = environmentWith(env);
    auto argp = pointers(args);
    auto envp = pointers(envs);
    pid_ = ::fork();
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        ::setsid();
        const int slave = ::open(slavePath.c_str(), O_RDWR);
        if (slave < 0) {
            ::_exit(126);
        }
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        if (slave > STDERR_FILENO) {
            ::close(slave);
        }
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    return true;
}

bool PtyProgram::pump(int millis) {
    if (master_ < 0) {
        return false;
    }
    pollfd pfd{master_, POLLIN, 0};
    if (::poll(&pfd, 1, millis) <= 0) {
        return true;
    }
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) {
        return false;  // the slave side is closed: the program has ended
    }
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool PtyProgram::expect(const std::string& text, double seconds) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        const std::size_t at = output_.find(text, matched_);
        if (at != std::string::npos) {
            matched_ = at + text.size();
            return true;
        }
        if (secondsSince(start) >= seconds || !pump(100)) {
            return false;
        }
    }
}

bool PtyProgram::send(const std::string& keys) {
    return master_ >= 0 &&
           ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

void PtyProgram::closeLine() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

bool PtyProgram::terminalModes(termios& modes) const {
    return master_ >= 0 && ::tcgetattr(master_, &modes) == 0;
}

Ended PtyProgram::wait(double boundSeconds) {
    Ended ended;
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < boundSeconds) {
        if (reap(pid_, ended, false)) {
            ended_ = true;
            ended.finished = true;
            while (pump(0) && master_ >= 0) {
                pollfd pfd{master_, POLLIN, 0};
                if (::poll(&pfd, 1, 0) <= 0) {
                    break;
                }
            }
            ended.wallSeconds = secondsSince(start);
            return ended;
        }
        if (!pump(50)) {
            ::usleep(20'000);
        }
    }
    ::kill(pid_, SIGKILL);
    reap(pid_, ended, true);
    ended_ = true;
    ended.wallSeconds = secondsSince(start);
    return ended;
}

FileWrites::FileWrites(const std::string& folder, const std::string& name)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(name) {
    if (fd_ >= 0) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
}

FileWrites::~FileWrites() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int FileWrites::count() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = fd_ < 0 ? -1 : ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            return count_;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name) {
                ++count_;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace test_support

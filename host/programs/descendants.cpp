#include "host/programs/descendants.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace bbshost {

namespace {

using Clock = std::chrono::steady_clock;

// At most this many ends are waited for at once; more are seen next round.
constexpr std::size_t kWatched = 64;
// How long SIGKILL may take to end what is left before the host gives up
// on it (a process stuck in the kernel cannot be ended at all).
constexpr std::chrono::milliseconds kKillWait{5000};

struct ProcessInfo {
    pid_t parent = 0;
    char state = '?';
};

// Every process's parent and state from /proc/PID/stat: "PID (COMMAND) S
// PPID ...", the command counted from its last ')', since it may hold
// blanks and parentheses.
std::map<pid_t, ProcessInfo> processTable() {
    std::map<pid_t, ProcessInfo> table;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return table;
    }
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;  // gone meanwhile
        }
        char text[1024];
        const ssize_t got = read(fd, text, sizeof text - 1);
        close(fd);
        if (got <= 0) {
            continue;
        }
        text[got] = '\0';
        const char* close = std::strrchr(text, ')');
        if (close == nullptr || close[1] == '\0') {
            continue;
        }
        ProcessInfo info;
        info.state = close[2];
        info.parent = static_cast<pid_t>(std::strtol(close + 3, nullptr, 10));
        table[static_cast<pid_t>(pid)] = info;
    }
    closedir(proc);
    return table;
}

// Reaps the ended processes that are this process's children now, but
// those in `kept`, which their owners reap.
void reapEnded(const std::set<pid_t>& kept) {
    for (pid_t child : childrenNow()) {
        if (kept.count(child) == 0) {
            int status = 0;
            waitpid(child, &status, WNOHANG);
        }
    }
}

// Blocks until one of `pids` ends or `wait` has passed.
void waitForAnEnd(const std::vector<pid_t>& pids, std::chrono::milliseconds wait) {
    std::vector<pollfd> watch;
    for (pid_t pid : pids) {
        if (watch.size() == kWatched) {
            break;
        }
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (fd >= 0) {
            watch.push_back(pollfd{fd, POLLIN, 0});
        }
    }
    // Without pidfds (a kernel before 5.3) a tenth of a second at a time.
    const auto millis = static_cast<int>(wait.count());
    const int bound = watch.empty() && millis > 100 ? 100 : millis;
    poll(watch.data(), watch.size(), bound < 0 ? 0 : bound);
    for (const pollfd& p : watch) {
        close(p.fd);
    }
}

}  // namespace

bool becomeSubreaper() {
    return prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

std::set<pid_t> childrenNow() {
    std::set<pid_t> children;
    const pid_t self = getpid();
    for (const auto& [pid, info] : processTable()) {
        if (info.parent == self) {
            children.insert(pid);
        }
    }
    return children;
}

std::vector<pid_t> livingDescendants(const std::set<pid_t>& kept) {
    const std::map<pid_t, ProcessInfo> table = processTable();
    std::multimap<pid_t, pid_t> children;
    for (const auto& [pid, info] : table) {
        children.emplace(info.parent, pid);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> open{getpid()};
    while (!open.empty()) {
        const pid_t parent = open.back();
        open.pop_back();
        auto [from, to] = children.equal_range(parent);
        for (auto at = from; at != to; ++at) {
            const pid_t child = at->second;
            if (parent == getpid() && kept.count(child) != 0) {
                continue;
            }
            open.push_back(child);
            const char state = table.at(child).state;
            if (state != 'Z' && state != 'X') {
                found.push_back(child);
            }
        }
    }
    return found;
}

LeftBehind endDescendants(const std::set<pid_t>& kept, std::chrono::milliseconds grace) {
    LeftBehind left;
    std::set<pid_t> ended;
    std::set<pid_t> unendable;
    const Clock::time_point termUntil = Clock::now() + grace;
    const Clock::time_point giveUp = termUntil + kKillWait;
    for (;;) {
        reapEnded(kept);
        std::vector<pid_t> living = livingDescendants(kept);
        std::erase_if(living, [&](pid_t pid) { return unendable.count(pid) != 0; });
        const Clock::time_point now = Clock::now();
        if (living.empty() || now >= giveUp) {
            break;
        }
        const bool kill = now >= termUntil;
        std::vector<pid_t> signalled;
        for (pid_t pid : living) {
            if (::kill(pid, kill ? SIGKILL : SIGTERM) != 0 && errno == EPERM) {
                unendable.insert(pid);
                continue;
            }
            ended.insert(pid);
            signalled.push_back(pid);
        }
        left.killed = left.killed || (kill && !signalled.empty());
        if (signalled.empty()) {
            continue;  // looked at again: nothing left to wait for, or new ones
        }
        const Clock::time_point until = kill ? giveUp : termUntil;
        waitForAnEnd(signalled, std::chrono::ceil<std::chrono::milliseconds>(until - now));
    }
    // One that was signalled and then became another user's counts once,
    // as one that could not be ended.
    for (pid_t pid : unendable) {
        ended.erase(pid);
    }
    left.ended = static_cast<int>(ended.size());
    left.unendable.assign(unendable.begin(), unendable.end());
    return left;
}

}  // namespace bbshost

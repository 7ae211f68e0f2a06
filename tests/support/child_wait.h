#pragma once
// Inside the harness: argv/envp arrays and reaping a child with its CPU time.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace test_support::detail {

// Pointers into `texts` for execve, ending in nullptr; valid while `texts` is.
inline std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) {
        out.push_back(text.data());
    }
    out.push_back(nullptr);
    return out;
}

// Reaps `pid` if it has ended (waiting for it when `block`); true then, with
// `ended` filled except `finished` and `wallSeconds`.
inline bool reap(pid_t pid, Ended& ended, bool block) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, block ? 0 : WNOHANG, &usage) != pid) {
        return false;
    }
    ended.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status)) {
        ended.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ended.signal = WTERMSIG(status);
    }
    return true;
}

}  // namespace test_support::detail

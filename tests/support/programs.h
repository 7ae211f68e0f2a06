#pragma once
// Running this build's programs from tests, in the background with their
// output in files.  Every wait has a bound; a program that outlives it is
// killed and reported as unfinished, so a hang fails the test instead of
// stalling it.  CPU time comes from the kernel's accounting (wait4), so a
// test can tell a program that waits from one that spins.

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The path of one of this build's programs or modules ("modemsim",
// "bbs-host", "zunk.so"): they all land in one folder.
std::string programPath(const std::string& name);

// How a program ended.
struct Ended {
    bool finished = false;  // false: it did not start, or the bound ran out and it was killed
    int exitCode = -1;      // -1 unless it exited
    int signal = 0;         // the signal that ended it, if one did
    double cpuSeconds = 0;  // user + system time of the program
    double wallSeconds = 0;
};

// A program's standard streams: each a file (read, or created or emptied
// for output), or one of our descriptors (a pipe's end) when its fd is set,
// or closed.
struct Stdio {
    std::string inFile = "/dev/null";
    std::string outFile = "/dev/null";
    std::string errFile = "/dev/null";
    int inFd = -1, outFd = -1, errFd = -1;  // used instead of the file when >= 0
    bool closeIn = false;                   // standard input closed
};

// Starts `argv` (argv[0] a path) with `env` ("NAME=value", taking the place
// of the same names) added to this process's environment and the streams
// of `stdio`.  -1 when it cannot be started.
pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const Stdio& stdio);

// The same with standard input from `stdinFile` and output into the given
// files.
pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& stdoutFile, const std::string& stderrFile,
                   const std::string& stdinFile = "/dev/null");

// Waits for `pid` for at most `boundSeconds`, then kills it (SIGKILL).
Ended waitProgram(pid_t pid, double boundSeconds);

// Asks `pid` to end (SIGTERM) and waits at most `boundSeconds`, then kills it.
Ended stopProgram(pid_t pid, double boundSeconds);

// startProgram, then waitProgram.
Ended runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& stdoutFile, const std::string& stderrFile, double boundSeconds,
                 const std::string& stdinFile = "/dev/null");

// The environment for a new program: `extra` first, so that its entries win
// over this process's own of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra);

}  // namespace test_support

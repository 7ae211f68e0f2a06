#pragma once
// Runs one external program to its end, for menu function 7.

#include <chrono>
#include <string>
#include <vector>

namespace bbshost {

// How long a program may run.  The dialer has its own time-outs and runs
// unbounded; the sysop's grant program is bounded, so one that never ends
// cannot hold the node for good.
struct RunLimit {
    std::chrono::milliseconds runFor{0};  // 0: no limit
    // After SIGTERM at the limit, how long the program has to end before
    // SIGKILL.
    std::chrono::milliseconds killAfter{2000};
};

class ProgramRunner {
  public:
    struct Outcome {
        bool started = false;
        int exitCode = 0;       // the program's exit code; 128 + N when signal N ended it
        std::string failure;    // why it could not be started (strerror), when !started
        bool timedOut = false;  // ran past its limit and was sent SIGTERM
        bool killed = false;    // ... and did not end on it: SIGKILL followed
    };
    virtual ~ProgramRunner() = default;
    // Runs `path` with `argv` (argv[0] included) in the current folder, with
    // the host's environment, no standard input, and standard output and
    // error appended to `outputPath`; returns once it has ended, within
    // `limit` (plus killAfter and the time a killed process takes to go).
    // Output without a last line end is given one, so it never runs into
    // the next line of `outputPath`.
    virtual Outcome run(const std::string& path, const std::vector<std::string>& argv,
                        const std::string& outputPath, const RunLimit& limit) = 0;
};

// posix_spawn and waitpid (host/programs/child_wait.h for a bounded wait).
// A termination signal for the host while the program runs is passed on to
// it (SIGTERM), and the host then waits for it to end, so no program
// outlives the session.
class PosixProgramRunner : public ProgramRunner {
  public:
    Outcome run(const std::string& path, const std::vector<std::string>& argv,
                const std::string& outputPath, const RunLimit& limit) override;
};

}  // namespace bbshost

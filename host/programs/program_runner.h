#pragma once
// Runs one external program to its end, for menu function 7.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bbshost {

// How long a program may run, and who watches it meanwhile.  The dialer
// has its own time-outs and runs unbounded; the sysop's grant program is
// bounded, so one that never ends cannot hold the node for good.
struct RunLimit {
    std::chrono::milliseconds runFor{0};  // 0: no limit
    // After SIGTERM at the limit, how long the program has to end before
    // SIGKILL.
    std::chrono::milliseconds killAfter{2000};
    // Gets each line of the program's output as it comes, as programs.log
    // takes it (harmless, without its line end), also past the log's cap:
    // a caller waiting on the dialer can be told what it does.  None: no
    // one watches.
    std::function<void(const std::string&)> eachLine;
};

class ProgramRunner {
  public:
    struct Outcome {
        Outcome() = default;
        // How a run is most often told: started or not, its code, or why not.
        Outcome(bool started, int exitCode, std::string failure)
            : started(started), exitCode(exitCode), failure(std::move(failure)) {}
        bool started = false;
        int exitCode = 0;               // the program's exit code; 128 + N when signal N ended it
        std::string failure;            // why it could not be started (strerror), when !started
        bool timedOut = false;          // ran past its limit and was sent SIGTERM
        bool killed = false;            // ... and did not end on it: SIGKILL followed
        std::string lastLine;           // its last line holding more than blanks, harmless
        std::size_t outputLeftOut = 0;  // bytes of its output past the cap, not kept
        int leftBehind = 0;             // processes it left running, ended after it
        bool leftBehindKilled = false;  // ... and one of them needed SIGKILL
        // Processes of another user it left running (a setuid helper's),
        // which the host may not signal: their pids.  They run on, and are
        // not waited for.
        std::vector<long> leftRunning;
    };
    virtual ~ProgramRunner() = default;
    // Runs `path` with `argv` (argv[0] included) in the current folder, with
    // the host's environment, no standard input, and standard output and
    // error appended to `outputPath` as host/programs/program_output.h
    // says; returns once it has ended, within `limit` (plus killAfter and
    // the time a killed process takes to go), and with it every process it
    // started (host/programs/descendants.h).
    virtual Outcome run(const std::string& path, const std::vector<std::string>& argv,
                        const std::string& outputPath, const RunLimit& limit) = 0;
};

// For the log line of a run: "; it left 2 processes running, ended with it
// (SIGKILL was needed)", then for those the host could not signal "; 1
// process of another user could not be ended (pid 4242), it runs on", or
// "" when it left none.
std::string leftBehindText(const ProgramRunner::Outcome& outcome);

// posix_spawn and waitpid (host/programs/child_wait.h for a bounded wait).
// A termination signal for the host while the program runs is passed on to
// it (SIGTERM), and the host then waits for it to end, so no program, nor
// anything it started, outlives the session.
class PosixProgramRunner : public ProgramRunner {
  public:
    Outcome run(const std::string& path, const std::vector<std::string>& argv,
                const std::string& outputPath, const RunLimit& limit) override;
};

}  // namespace bbshost

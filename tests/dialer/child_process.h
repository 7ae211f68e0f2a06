#pragma once
// Programs run by the dialer's integration tests: started with posix_spawn,
// standard output and error to files, every wait bounded.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace dialer_tests {

using test_support::readFile;
using test_support::TempDir;

struct RunResult {
    bool finished = false;  // false when the bound ran out and it was killed
    int exitCode = -1;      // -1 unless it exited normally
};

// Runs `argv` with `env` added to the environment, stdout and stderr into
// the given files, and waits up to `boundSeconds`.
RunResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& stdoutFile, const std::string& stderrFile,
                     int boundSeconds);

// modemsim running in the background, serving a link in `dir`.
class ModemSim {
  public:
    // Starts it with `--link LINK --rx-log RX --event-log EVENTS` and the
    // extra options; returns once it printed "ready", or fails the test.
    ModemSim(const TempDir& dir, const std::vector<std::string>& options);
    // Stops it with SIGTERM (bounded; SIGKILL after the bound).
    ~ModemSim();
    ModemSim(const ModemSim&) = delete;
    ModemSim& operator=(const ModemSim&) = delete;

    bool ready() const { return ready_; }
    const std::string& link() const { return link_; }
    // Stops it and answers every byte it received.
    std::string stopAndReadRx();
    // Stops it and answers its line events, one a line.
    std::string stopAndReadEvents();

  private:
    void stop();
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string link_, rx_, events_;
};

}  // namespace dialer_tests

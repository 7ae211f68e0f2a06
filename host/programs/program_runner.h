#pragma once
// Runs one external program to its end, for menu function 7.

#include <string>
#include <vector>

namespace bbshost {

class ProgramRunner {
  public:
    struct Outcome {
        bool started = false;
        int exitCode = 0;     // the program's exit code; 128 + N when signal N ended it
        std::string failure;  // why it could not be started (strerror), when !started
    };
    virtual ~ProgramRunner() = default;
    // Runs `path` with `argv` (argv[0] included) in the current folder, with
    // the host's environment, no standard input, and standard output and
    // error appended to `outputPath`; returns once it has ended.
    virtual Outcome run(const std::string& path, const std::vector<std::string>& argv,
                        const std::string& outputPath) = 0;
};

// posix_spawn and waitpid.  A termination signal for the host while the
// program runs is passed on to it (SIGTERM), and the host then waits for it
// to end, so no program outlives the session.
class PosixProgramRunner : public ProgramRunner {
  public:
    Outcome run(const std::string& path, const std::vector<std::string>& argv,
                const std::string& outputPath) override;
};

}  // namespace bbshost

#pragma once
// Running the real programs from tests: in the background with their
// output in files, or on a pseudo-terminal as a caller would.  Every wait
// has a generous bound; a program that outlives it is killed and reported
// as unfinished.  CPU time comes from the kernel's accounting (wait4), so a
// test can tell a program that waits from one that spins.

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace test_support {

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

struct Ended {
    bool finished = false;  // false: the bound ran out and it was killed
    int exitCode = -1;      // -1 unless it exited
    int signal = 0;         // the signal that ended it, if one did
    double cpuSeconds = 0;  // user + system time of the program
    double wallSeconds = 0;
};

// Starts `argv` (argv[0] a path) with `env` ("NAME=value") added, standard
// input from /dev/null and output into the given files.  -1 on failure.
pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& stdoutFile, const std::string& stderrFile);

// Waits for `pid` for at most `boundSeconds`, then kills it.
Ended waitProgram(pid_t pid, double boundSeconds);

// A program on a new pty as its controlling terminal.
class PtyProgram {
  public:
    PtyProgram() = default;
    ~PtyProgram();  // kills the program if it still runs
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    // Waits until `text` shows after the last match, and moves past it.
    bool expect(const std::string& text, double seconds);
    bool send(const std::string& keys);
    // Closes our end of the line, as a dropped modem line would.
    void closeLine();
    // The terminal's modes as the program left them (needs the line open).
    bool terminalModes(termios& modes) const;
    // Waits for the end, reading all output meanwhile.
    Ended wait(double boundSeconds);
    pid_t pid() const { return pid_; }
    const std::string& transcript() const { return output_; }

  private:
    bool pump(int millis);
    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string output_;
    std::size_t matched_ = 0;
};

// Counts writes of one file in a folder: each time a file of that name is
// closed after writing or moved into place.
class FileWrites {
  public:
    FileWrites(const std::string& folder, const std::string& name);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
    // Writes seen so far.
    int count();

  private:
    int fd_ = -1;
    std::string name_;
    int count_ = 0;
};

}  // namespace test_support

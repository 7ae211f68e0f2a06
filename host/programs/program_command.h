#pragma once
// Menu function 7: turning the module's command text into a program and its
// arguments, without a shell anywhere, so that no character of a caller's
// number can run anything else.  The decisions, with their tests:
// docs/behaviour-host.md.

#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"

namespace bbshost {

// The words with one blank between each two, as a command line shows them.
std::string joinWords(const std::vector<std::string>& words);

// Takes the host option codes off the front ("*" and a letter each, as many
// as there are), then puts the caller's port for every "*P" and the
// connection speed for every "*B", then splits on blanks and tabs.  Gives
// the words; empty when nothing is left to run.  `optionCodes`, when given,
// receives the codes that were taken off ("*N*H").
std::vector<std::string> splitMenuCommand(std::string_view data, int port, long speed,
                                          std::string* optionCodes = nullptr);

// The number a dialer's command dials: its fourth word (the dialer, the
// port, the speed, then the number, as the module composes it); nullptr
// for a command too short to be one.
const std::string* dialledNumber(const std::vector<std::string>& words);

class FileProbe {
  public:
    virtual ~FileProbe() = default;
    // True for a regular file this process may execute.
    virtual bool isExecutableFile(const std::string& path) = 0;
    // The names in `folder` (given with its closing "/"); empty when it
    // cannot be read.
    virtual std::vector<std::string> entries(const std::string& folder) = 0;
};

// stat() and access(X_OK); readdir().
class PosixFileProbe : public FileProbe {
  public:
    bool isExecutableFile(const std::string& path) override;
    std::vector<std::string> entries(const std::string& folder) override;
};

// The fault of a name that nothing fits anywhere.
inline constexpr const char* kProgramNotFound = "not found";

// The file to run for `name`.  A name with a "/" is taken as a path (from
// the board folder) and not searched for.  Otherwise each folder is tried in
// order.  In each place, in this order: the name itself; for a DOS name
// ending in ".exe" (any case) the file of the same name without it; then,
// as DOS names have no letter case, the one executable file whose name is
// the name, or else the name without ".exe", in other letter case.
// Faults: kProgramNotFound when nothing fits; when two files in one place
// fit in other letter case and none exactly, the search stops there, and
// the fault says which.
[[nodiscard]] Result<std::string> findProgram(const std::string& name,
                                              const std::vector<std::string>& folders,
                                              FileProbe& probe);

// The folders of a PATH value in order; an empty entry is the current folder.
std::vector<std::string> splitSearchPath(std::string_view path);

}  // namespace bbshost

#include <unistd.h>

#include <string>

#include "dialer/platform/posix/diagnostics.h"

namespace zunkx {

void StderrDiagnostics::report(std::string_view message) {
    std::string line = "zunkx: ";
    line.append(message);
    line.push_back('\n');
    // One write, so lines of concurrent programs do not interleave.
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

void StderrDiagnostics::note(std::string_view message) {
    report(message);
}

}  // namespace zunkx

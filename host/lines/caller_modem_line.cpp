/*
 * Gets a session onto its modem line in a fixed order: claim, open, publish the device in the
 * environment, then turn standard output and error away from the line. The claim goes to the
 * caller through `held` and must outlive this code, since it covers the whole session. The
 * environment and the descriptors are touched only once the open has succeeded, so a failure
 * leaves both as they were.
 */
#include "host/lines/caller_modem_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/lines/fossil_port.h"
#include "host/lines/line_claim.h"

namespace bbshost {

namespace {

// Points `fd` at /dev/null when it is the terminal `line` is on.
void keepOffTheLine(int fd, const struct stat& line) {
    // Device numbers are compared, not paths, so the line is recognised under another name too; a
    // file or pipe is left alone.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != line.st_rdev) {
        return;
    }
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, fd);
        ::close(null);
    }
}

}  // namespace

void lendLineToPrograms(int port, const std::string& device) {
    if (port < 1) {
        return;
    }
    const std::string name = fossilVariable(port);
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || value[0] == '\0') {
        ::setenv(name.c_str(), device.c_str(), 1);
    }
}

Result<std::unique_ptr<SerialCallerLine>> openCallerModemLine(const std::string& device, int port,
                                                              std::optional<long> lockedRate,
                                                              std::unique_ptr<HeldLine>& held) {
    const SerialLineSettings settings = processSerialLineSettings();
    // "-" is claimed by its name; standard input that is no terminal is
    // refused by the open below.
    char path[PATH_MAX];
    const bool named = device != "-";
    if (named || (::isatty(STDIN_FILENO) && ::ttyname_r(STDIN_FILENO, path, sizeof path) == 0)) {
        PosixLineLocks locks(settings);
        ClaimAttempt claim = locks.claim(named ? device : std::string(path));
        if (!claim) {
            return Fault{claim.fault().message};
        }
        // Held before the open, so that two sessions never set up the same line.
        held = std::move(*claim);
    }
    auto opened = SerialCallerLine::open(device, settings);
    if (!opened) {
        // Empty when "-" was asked for and standard input is no terminal: nothing was claimed
        // then.
        if (held) {
            held->dropUnusable();
        }
        held.reset();
        return Fault{opened.fault().message};
    }
    std::unique_ptr<SerialCallerLine> line = std::move(opened).value();
    // "/dev/ttyS1" with a locked rate of 38400 is lent as "/dev/ttyS1@38400".
    lendLineToPrograms(
        port, lockedRate ? line->device() + "@" + std::to_string(*lockedRate) : line->device());
    struct stat st {};
    if (::fstat(line->fd(), &st) == 0) {
        keepOffTheLine(STDOUT_FILENO, st);
        keepOffTheLine(STDERR_FILENO, st);
    }
    return line;
}

}  // namespace bbshost

#include "host/lines/caller_modem_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace bbshost {

namespace {

// Points `fd` at /dev/null when it is the terminal `line` is on.
void keepOffTheLine(int fd, const struct stat& line) {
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
    const std::string name = "FOSSIL_PORT" + std::to_string(port - 1);
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || value[0] == '\0') {
        ::setenv(name.c_str(), device.c_str(), 1);
    }
}

std::unique_ptr<SerialCallerLine> openCallerModemLine(const std::string& device, int port,
                                                std::string& error) {
    SerialLineError lineError;
    std::unique_ptr<SerialCallerLine> line =
        SerialCallerLine::open(device, processSerialLineSettings(), lineError);
    if (!line) {
        error = lineError.message;
        return nullptr;
    }
    lendLineToPrograms(port, line->device());
    struct stat st {};
    if (::fstat(line->fd(), &st) == 0) {
        keepOffTheLine(STDOUT_FILENO, st);
        keepOffTheLine(STDERR_FILENO, st);
    }
    return line;
}

}  // namespace bbshost

#include "host/door/modem_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/posix_caller_line.h"

namespace bbshost::door {

namespace {

// A PosixCallerLine that owns its descriptor.
class OwnedTerminalLine : public CallerLine {
  public:
    explicit OwnedTerminalLine(int fd) : fd_(fd), line_(fd, fd) {}
    // Drops DTR, so the modem hangs up the call: the dialer cleared HUPCL
    // to keep the call up, so closing alone would leave it connected.
    ~OwnedTerminalLine() override {
        line_.restore();
        int dtr = TIOCM_DTR;
        if (ioctl(fd_, TIOCMBIC, &dtr) != 0) {
            // A pty has no modem lines: output speed 0 is the hang-up there.
            termios modes{};
            if (tcgetattr(fd_, &modes) == 0) {
                cfsetospeed(&modes, B0);
                tcsetattr(fd_, TCSANOW, &modes);
            }
        }
        close(fd_);
    }
    bool enterRawMode() { return line_.enterRawMode(); }
    bool write(std::string_view bytes) override { return line_.write(bytes); }
    bool flush() override { return line_.flush(); }
    ReadResult read(int timeoutMillis) override { return line_.read(timeoutMillis); }
    void discardTypedAhead() override { line_.discardTypedAhead(); }
    // The destructor drops DTR; nothing more is asked of this line.
    void lendToProgram() override {}
    void takeBackFromProgram() override {}
    void hangUp() override {}

  private:
    int fd_;
    PosixCallerLine line_;
};

}  // namespace

std::unique_ptr<CallerLine> openModemLine(const std::string& device, std::string& error) {
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = device + ": " + std::strerror(errno);
        return nullptr;
    }
    if (!isatty(fd)) {
        close(fd);
        error = device + ": not a terminal";
        return nullptr;
    }
    // Reads wait in poll; writes should block as on the caller's terminal.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    auto line = std::make_unique<OwnedTerminalLine>(fd);
    if (!line->enterRawMode()) {
        error = device + ": cannot be put into raw mode: " + std::strerror(errno);
        return nullptr;
    }
    return line;
}

}  // namespace bbshost::door

/*
 * Runs the modem's end of a pseudo-terminal and reads from its termios what the DTE has set:
 * speed, DTR and carrier handling. open() comes first and holds both ends; releaseSlave() gives up
 * the slave, after which settings are read through the master and a hang-up there shows that no
 * program has the device open.
 */
#include "tools/modemsim/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace modemsim {

// Failure leaves the descriptors opened so far in place; close() or the destructor frees them.
bool PtyLine::open(std::string* error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        *error = std::string("pty: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        *error = std::string("ptsname: ") + std::strerror(errno);
        return false;
    }
    slaveName_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        *error = slaveName_ + ": " + std::strerror(errno);
        return false;
    }
    termios t{};
    if (tcgetattr(slave_, &t) != 0) {
        *error = slaveName_ + ": " + std::strerror(errno);
        return false;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(slave_, TCSANOW, &t) != 0) {
        *error = slaveName_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void PtyLine::close() {
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void PtyLine::releaseSlave() {
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
}

bool PtyLine::deviceOpen() const {
    // poll reports POLLHUP and POLLERR unasked, and the zero timeout keeps it from blocking. While
    // slave_ is held there is no hang-up, so the answer tells of other programs only after
    // releaseSlave().
    pollfd pfd{master_, POLLIN, 0};
    return master_ >= 0 && ::poll(&pfd, 1, 0) >= 0 && !(pfd.revents & (POLLHUP | POLLERR));
}

bool PtyLine::ignoresCarrier() const {
    termios t{};
    // Settings that can't be read count as CLOCAL set.
    return tcgetattr(termiosFd(), &t) != 0 || (t.c_cflag & CLOCAL) != 0;
}

bool PtyLine::signalForeground(int signal) const {
    // A pty master may only send SIGINT, SIGQUIT and SIGTSTP (TIOCSIG), so
    // the signal goes by kill() to the groups the master names.
    pid_t group = 0;
    pid_t session = 0;
    bool sent = false;
    // The test for a positive group matters: kill() with 0 would signal this process's own group.
    if (master_ >= 0 && ioctl(master_, TIOCGPGRP, &group) == 0 && group > 0) {
        sent = ::kill(-group, signal) == 0;
    }
    // If the session's number equals the group's, the leader was already reached through the
    // group. In the body kill() stands before sent, so that || can't skip it.
    if (master_ >= 0 && ioctl(master_, TIOCGSID, &session) == 0 && session > 0 &&
        session != group) {
        sent = ::kill(session, signal) == 0 || sent;
    }
    return sent;
}

long PtyLine::speedBps() const {
    termios t{};
    if (termiosFd() < 0 || tcgetattr(termiosFd(), &t) != 0) {
        return 0;
    }
    // An unlisted speed such as B1800 gives -1 and not 0, so dtrRaised() does not take it for a
    // dropped line.
    switch (cfgetospeed(&t)) {
        case B300:
            return 300;
        case B600:
            return 600;
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B0:
            return 0;
        default:
            return -1;  // some other speed, not B0
    }
}

bool PtyLine::dtrRaised() const {
    int bits = 0;
    // If the ioctl fails, the speed alone decides.
    if (termiosFd() >= 0 && ioctl(termiosFd(), TIOCMGET, &bits) == 0 && !(bits & TIOCM_DTR)) {
        return false;
    }
    return speedBps() != 0;
}

}  // namespace modemsim

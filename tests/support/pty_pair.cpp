/*
 * Makes a pseudo-terminal and works it from the modem's side. open() takes the master through
 * grantpt() and unlockpt(), which must come before the slave is opened by name, and sends each
 * failure through one lambda that closes what was opened. Settings go through the keeper when
 * there is one and through the master otherwise, while send() writes to the master and arrived()
 * looks at the slave. A descriptor of -1 means closed, so either side can be closed early and
 * again by the destructor.
 */
#include "tests/support/pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/line_reads.h"

namespace test_support {

PtyPair::~PtyPair() {
    closeKeeper();
    closeMaster();
}

bool PtyPair::open(Keeper keeper) {
    auto fail = [this](const char* step) {
        // errno is read before the closes, which could overwrite it.
        error_ = std::string(step) + ": " + std::strerror(errno);
        closeKeeper();
        closeMaster();
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) {
        return fail("posix_openpt");
    }
    if (::grantpt(master_) != 0) {
        return fail("grantpt");
    }
    if (::unlockpt(master_) != 0) {
        return fail("unlockpt");
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        return fail("ptsname_r");
    }
    device_ = name;
    if (keeper == Keeper::kKeep) {
        // O_NOCTTY keeps the line from becoming the test's own controlling terminal.
        keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (keeper_ < 0) {
            return fail(name);
        }
    }
    return true;
}

termios PtyPair::settings() const {
    termios t{};
    if (::tcgetattr(keeper_ >= 0 ? keeper_ : master_, &t) != 0) {
        ADD_FAILURE() << "tcgetattr on " << device_ << ": " << std::strerror(errno);
        t = termios{};
    }
    return t;
}

bool PtyPair::change(const std::function<void(termios&)>& change) {
    termios t = settings();
    change(t);
    if (::tcsetattr(keeper_ >= 0 ? keeper_ : master_, TCSANOW, &t) != 0) {
        ADD_FAILURE() << "tcsetattr on " << device_ << ": " << std::strerror(errno);
        return false;
    }
    return true;
}

bool PtyPair::send(const std::string& text) {
    // The master does not block, so a full line shows as a short count or -1 instead of a wait.
    const ssize_t n = ::write(master_, text.data(), text.size());
    if (n != static_cast<ssize_t>(text.size())) {
        ADD_FAILURE() << "writing " << text.size() << " bytes to the master of " << device_
                      << " wrote " << n;
        return false;
    }
    return true;
}

bool PtyPair::arrived(double seconds) {
    int side = keeper_;
    if (side < 0) {
        side = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    // While the line is in canonical mode, input counts as readable only once a whole line is
    // there.
    const bool there = side >= 0 && waitReadable(side, seconds);
    // Closes just the descriptor opened for this look; the keeper stays open.
    if (side != keeper_ && side >= 0) {
        ::close(side);
    }
    if (!there) {
        ADD_FAILURE() << "nothing arrived on " << device_ << " within " << seconds << " s";
    }
    return there;
}

void PtyPair::closeMaster() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void PtyPair::closeKeeper() {
    if (keeper_ >= 0) {
        ::close(keeper_);
        keeper_ = -1;
    }
}

}  // namespace test_support

#include "tests/support/modem_sim.h"

#include <signal.h>
#include <unistd.h>

#include "tests/support/child_wait.h"
#include "tests/support/temp_dir.h"

namespace test_support {

namespace {

constexpr double kStartBound = 10;
constexpr double kStopBound = 10;

}  // namespace

ModemSim::~ModemSim() {
    stop();
}

bool ModemSim::start(const std::string& folder, const std::vector<std::string>& options,
                     const std::string& name) {
    const std::string base = folder + "/" + name;
    link_ = base;
    rx_ = base + ".rx";
    events_ = base + ".events";
    std::vector<std::string> argv = {programPath("modemsim"), "--link", link_, "--rx-log", rx_,
                                     "--event-log",           events_};
    argv.insert(argv.end(), options.begin(), options.end());
    const std::string out = base + ".out";
    const std::string err = base + ".err";
    pid_ = startProgram(argv, {}, out, err);
    if (pid_ < 0) {
        error_ = "modemsim could not be started: " + argv[0];
        return false;
    }
    for (int i = 0; i < static_cast<int>(kStartBound * 100); ++i) {
        if (readFile(out).rfind("ready", 0) == 0) {
            return true;
        }
        Ended early;
        if (detail::reap(pid_, early, false)) {
            pid_ = -1;
            error_ = "modemsim ended before it was ready: " + readFile(err);
            return false;
        }
        ::usleep(10'000);
    }
    error_ = "modemsim was not ready within 10 s: " + readFile(err);
    kill();
    return false;
}

std::string ModemSim::received() const {
    return readFile(rx_);
}

std::string ModemSim::events() const {
    return readFile(events_);
}

bool ModemSim::waitReceived(const std::string& text, double seconds) const {
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
        if (received().find(text) != std::string::npos) {
            return true;
        }
        ::usleep(10'000);
    }
    return received().find(text) != std::string::npos;
}

void ModemSim::stop() {
    if (pid_ > 0) {
        stopProgram(pid_, kStopBound);
        pid_ = -1;
    }
}

void ModemSim::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitProgram(pid_, kStopBound);
        pid_ = -1;
    }
}

std::string ModemSim::stopAndReadReceived() {
    stop();
    return received();
}

std::string ModemSim::stopAndReadEvents() {
    stop();
    return events();
}

}  // namespace test_support

/*
 * Runs modemsim as a child process and follows it through files. start() and startExchange()
 * record the folder, names and links, build the argument list from them and hand it to run(),
 * which waits until the program's standard output holds a "ready LINK" line for each name. The
 * logs are read from disk anew at each call, so they can be looked at while modemsim runs and
 * after it has ended. pid_ is above 0 only while a child is still to be reaped.
 */
#include "tests/support/modem_sim.h"

#include <signal.h>
#include <unistd.h>

#include "tests/support/child_wait.h"
#include "tests/support/temp_dir.h"

namespace test_support {

namespace {

constexpr int kStartBoundMillis = 10'000;
constexpr double kStopBound = 10;

}  // namespace

ModemSim::~ModemSim() {
    stop();
}

std::string ModemSim::file(const std::string& name, const std::string& suffix) const {
    return folder_ + "/" + (name.empty() && !names_.empty() ? names_.front() : name) + suffix;
}

bool ModemSim::start(const std::string& folder, const std::vector<std::string>& options,
                     const std::string& name) {
    // Set before the arguments are built, because link() and file() look these members up.
    folder_ = folder;
    names_ = {name};
    links_ = {folder + "/" + name};
    std::vector<std::string> args = {programPath("modemsim"),
                                     "--link",
                                     link(name),
                                     "--rx-log",
                                     file(name, ".rx"),
                                     "--event-log",
                                     file(name, ".events"),
                                     "--command-log",
                                     file(name, ".commands")};
    args.insert(args.end(), options.begin(), options.end());
    return run(args, name);
}

bool ModemSim::startExchange(const std::string& folder, const std::vector<Subscriber>& subscribers,
                             const std::vector<std::string>& options) {
    folder_ = folder;
    names_.clear();
    links_.clear();
    std::vector<std::string> args = {programPath("modemsim"), "--exchange"};
    args.insert(args.end(), options.begin(), options.end());
    for (const Subscriber& s : subscribers) {
        // names_ and links_ grow in step, so link(s.name) below already finds this modem's path.
        names_.push_back(s.name);
        links_.push_back(s.linkPath.empty() ? folder + "/" + s.name : s.linkPath);
        const std::vector<std::string> modem = {"--modem",       s.number + ":" + link(s.name),
                                                "--rx-log",      file(s.name, ".rx"),
                                                "--event-log",   file(s.name, ".events"),
                                                "--command-log", file(s.name, ".commands")};
        args.insert(args.end(), modem.begin(), modem.end());
        args.insert(args.end(), s.options.begin(), s.options.end());
    }
    return run(args, "exchange");
}

bool ModemSim::run(const std::vector<std::string>& args, const std::string& outputName) {
    const std::string out = file(outputName, ".out");
    const std::string err = file(outputName, ".err");
    pid_ = startProgram(args, {}, out, err);
    if (pid_ < 0) {
        error_ = "modemsim could not be started: " + args[0];
        return false;
    }
    // The newline belongs to the search: without it, "ready /t/bbs" would be found in "ready
    // /t/bbs2" and a modem taken as ready too early.
    const auto allReady = [&] {
        const std::string said = readFile(out);
        for (const std::string& name : names_) {
            if (said.find("ready " + link(name) + "\n") == std::string::npos) {
                return false;
            }
        }
        return true;
    };
    // Readiness is looked at before the child's state, so a modemsim that said ready and then
    // ended still counts as started.
    for (int waited = 0; waited < kStartBoundMillis; waited += 10) {
        if (allReady()) {
            return true;
        }
        Ended early;
        if (detail::reap(pid_, early, false)) {
            // The child is reaped and its pid may be given to another process; forgetting it keeps
            // stop() from signalling that one.
            pid_ = -1;
            error_ = "modemsim ended before it was ready (exit " + std::to_string(early.exitCode) +
                     "): " + readFile(err);
            return false;
        }
        ::usleep(10'000);
    }
    error_ = "modemsim was not ready within 10 s: " + readFile(err);
    kill();
    return false;
}

std::string ModemSim::link(const std::string& name) const {
    // An empty name matches at index 0, which gives the first modem. A name that was not started
    // falls through to FOLDER/NAME.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (name.empty() || names_[i] == name) {
            return links_[i];
        }
    }
    return folder_ + "/" + name;
}

std::string ModemSim::received(const std::string& name) const {
    return readFile(file(name, ".rx"));
}

std::string ModemSim::events(const std::string& name) const {
    return readFile(file(name, ".events"));
}

std::string ModemSim::commands(const std::string& name) const {
    return readFile(file(name, ".commands"));
}

bool ModemSim::waitReceived(const std::string& text, double seconds) const {
    // Counts the sleeps, not the clock: 0.5 seconds gives 500 ms and so 50 looks, with a last one
    // after the loop.
    for (int waited = 0; waited < static_cast<int>(seconds * 1000); waited += 10) {
        if (received().find(text) != std::string::npos) {
            return true;
        }
        ::usleep(10'000);
    }
    return received().find(text) != std::string::npos;
}

Ended ModemSim::stop() {
    Ended ended;
    // With no child the default Ended goes back, finished false, so the destructor's stop() after
    // an earlier one does nothing.
    if (pid_ > 0) {
        ended = stopProgram(pid_, kStopBound);
        pid_ = -1;
    }
    return ended;
}

void ModemSim::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitProgram(pid_, kStopBound);
        pid_ = -1;
    }
}

std::string ModemSim::stopAndReadReceived() {
    // Stopping first lets modemsim finish its log before it is read.
    stop();
    return received();
}

std::string ModemSim::stopAndReadEvents() {
    stop();
    return events();
}

}  // namespace test_support

#pragma once
// The world of a call on a real line, built from the real programs: the
// telephone exchange (modemsim --exchange) with the BBS's modem under /dev,
// Debian's mgetty answering it with a login.config of the test's own, and a
// caller's terminal program (picocom) in a tmux session that the test types
// into and reads, as a person at that terminal would.
//
// Every wait has a bound; every name (device, tmux socket) is the test's
// own, so tests run in parallel. mgetty needs root (the device is under
// /dev, its lock in /var/lock): `whyNotRunnable` says so for anyone else.

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/modem_sim.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace line_tests {

// Empty when this machine can run the world; else the reason it cannot.
std::string whyNotRunnable();

// A name no other test of any process uses ("ringcheck-<pid>-<n>").
std::string uniqueName();

// Runs argv to its end (at most `boundSeconds`), its standard output into
// `output`; the exit status, or -1 when it did not finish.
int runToEnd(const std::vector<std::string>& argv, std::string* output, double boundSeconds = 20);

// Waits until `ready()` holds, at most `seconds`; checks every 50 ms.
template <typename Ready>
bool waitUntil(Ready ready, double seconds);

// The exchange's numbers: the BBS's modem and the demo caller's voice
// number, which the call-back dials.
constexpr const char* kBbsNumber = "555-0100";
constexpr const char* kCallerNumber = "555-0101";

// Starts the exchange (tests/support's ModemSim) with the BBS's modem on
// `bbsDevice` (under /dev, for mgetty) and the caller's as FOLDER/caller.
bool startExchange(test_support::ModemSim& exchange, const std::string& folder,
                   const std::string& bbsDevice);

// mgetty on the BBS's modem in a mount namespace of its own, where the
// test's mgetty.config (its login.config and issue file) is bound over
// /etc/mgetty/mgetty.config: the machine's own files are never touched.
class Mgetty {
  public:
    Mgetty() = default;
    ~Mgetty();
    Mgetty(const Mgetty&) = delete;
    Mgetty& operator=(const Mgetty&) = delete;

    // `loginProgram` is the login.config program for every name.
    bool start(const std::string& folder, const std::string& deviceName,
               const std::string& loginProgram);
    // The same with `loginLine` as login.config's one line, as a sysop
    // writes it (login name, Unix user, utmp entry, program and words).
    bool startWithLoginLine(const std::string& folder, const std::string& deviceName,
                            const std::string& loginLine);
    // Waits until mgetty waits for a call (its log says so).
    bool waitReady(double seconds);
    // The process: mgetty first, then (exec'd in its place) the login program.
    pid_t pid() const { return pid_; }
    // Waits for that process to end.
    test_support::Ended wait(double seconds);
    std::string log() const;

  private:
    std::string deviceName_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// picocom on the caller's modem, in a detached tmux session of its own
// (its server's socket is DEVICE.tmux).
class CallerTerminal {
  public:
    CallerTerminal() = default;
    ~CallerTerminal();
    CallerTerminal(const CallerTerminal&) = delete;
    CallerTerminal& operator=(const CallerTerminal&) = delete;

    bool start(const std::string& device);
    // Types `keys` as tmux send-keys takes them ("ATA", "Enter", "C-a").
    bool type(const std::vector<std::string>& keys);
    // The screen with its history, as plain text.
    std::string screen() const;
    // The screen as it shows now, without its history.
    std::string visibleScreen() const;
    // Waits until `text` shows on the screen at least `count` times.
    bool waitFor(const std::string& text, double seconds, int count = 1);
    // Waits until the visible screen holds `text` (or no longer does): for
    // texts the program draws and erases in place.
    bool waitForVisible(const std::string& text, bool shown, double seconds);
    // The last line of the screen that is only digits (the call-back code),
    // or -1.
    int lastCode() const;
    void stop();

  private:
    std::vector<std::string> tmux(const std::vector<std::string>& args) const;
    std::string socket_;
    bool running_ = false;
};

int count(const std::string& text, const std::string& what);

template <typename Ready>
bool waitUntil(Ready ready, double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (ready()) {
            return true;
        }
        ::usleep(50'000);
    }
    return ready();
}

}  // namespace line_tests

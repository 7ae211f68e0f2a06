#pragma once
// The simulated Hayes modem (tools/modemsim) in the background for one
// test, on a pty link in the test's folder, with what it received and the
// line events it saw logged beside it.  The dialer (or mgetty, or a
// terminal program) opens link() as its serial device.
//
//   TempDir dir;
//   ModemSim modem;
//   ASSERT_TRUE(modem.start(dir.path(), {"--dial-result", "NO CARRIER"})) << modem.error();
//   ... run the dialer with FOSSIL_PORT0=modem.link() ...
//   EXPECT_NE(modem.stopAndReadReceived().find("ATDP"), std::string::npos);
//
// Every wait is bounded; the destructor stops it.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace test_support {

class ModemSim {
  public:
    ModemSim() = default;
    ~ModemSim();  // stop()
    ModemSim(const ModemSim&) = delete;
    ModemSim& operator=(const ModemSim&) = delete;

    // Starts modemsim in `folder` as FOLDER/NAME (the pty link), logging the
    // bytes it receives to NAME.rx, its line events to NAME.events and its
    // output to NAME.out and NAME.err, with `options` (tools/modemsim's own,
    // e.g. {"--not-ready"}) added.  Returns once it said "ready", within a
    // bound of 10 s; false with error() set (its stderr included) when it
    // did not start or ended first.
    bool start(const std::string& folder, const std::vector<std::string>& options = {},
               const std::string& name = "modem");
    const std::string& error() const { return error_; }

    // The pty link to open as the serial device.
    const std::string& link() const { return link_; }
    pid_t pid() const { return pid_; }

    // The bytes received and the line events (one a line) so far.
    std::string received() const;
    std::string events() const;
    // Waits at most `seconds` until what it received holds `text`.
    bool waitReceived(const std::string& text, double seconds) const;

    // Asks it to end (SIGTERM), waiting at most 10 s, then kills it.
    void stop();
    // Kills it outright, as an unplugged adapter vanishes.
    void kill();
    // stop(), then everything it received / every line event it saw.
    std::string stopAndReadReceived();
    std::string stopAndReadEvents();

  private:
    pid_t pid_ = -1;
    std::string link_, rx_, events_, error_;
};

}  // namespace test_support

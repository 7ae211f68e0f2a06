#pragma once
// The simulated Hayes modem (tools/modemsim) in the background for one
// test: one modem on a pty link, or an exchange of several that can call
// each other.  Links and logs lie in the test's folder, named after each
// modem: NAME (the pty link to open as the serial device), NAME.rx (bytes
// it received), NAME.events (line events, one a line), NAME.commands (what
// reached its command mode), and modemsim's output in NAME.out/NAME.err
// (for an exchange: exchange.out/exchange.err).  An exchange's link may lie
// elsewhere (Subscriber::linkPath), its logs stay in the folder.
//
//   TempDir dir;
//   ModemSim modem;
//   ASSERT_TRUE(modem.start(dir.path(), {"--dial-result", "NO CARRIER"})) << modem.error();
//   ... run the dialer with FOSSIL_PORT0=modem.link() ...
//   EXPECT_NE(modem.stopAndReadReceived().find("ATDP"), std::string::npos);
//
//   ModemSim exchange;  // the BBS's modem and a caller's, by number
//   ASSERT_TRUE(exchange.startExchange(dir.path(), {{"5550100", "bbs"}, {"5550101", "caller"}},
//                                      {"--ring-ms", "300"})) << exchange.error();
//   ... mgetty on exchange.link("bbs"), a terminal program on exchange.link("caller") ...
//
// Every wait is bounded; the destructor stops it.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace test_support {

class ModemSim {
  public:
    // One modem of an exchange: its telephone number, the name of its link
    // and logs, options for it alone (tools/modemsim's, e.g. {"--echo"}),
    // and where its pty link goes when not FOLDER/NAME (a device name under
    // /dev for mgetty, say).
    struct Subscriber {
        std::string number;
        std::string name;
        std::vector<std::string> options = {};
        std::string linkPath = {};
    };

    ModemSim() = default;
    ~ModemSim();  // stop()
    ModemSim(const ModemSim&) = delete;
    ModemSim& operator=(const ModemSim&) = delete;

    // Starts one modem as FOLDER/NAME with `options` (tools/modemsim's own,
    // e.g. {"--not-ready"}) added.  Returns once it said "ready", within a
    // bound of 10 s; false with error() set (its stderr included) when it
    // did not start or ended first.
    bool start(const std::string& folder, const std::vector<std::string>& options = {},
               const std::string& name = "modem");
    // Starts `modemsim --exchange` with `options` for the whole exchange
    // (e.g. {"--ring-ms", "300"}) and each subscriber's modem as
    // FOLDER/NAME.  Returns once every modem said "ready", as start() does.
    bool startExchange(const std::string& folder, const std::vector<Subscriber>& subscribers,
                       const std::vector<std::string>& options = {});
    const std::string& error() const { return error_; }

    // The pty link of the modem `name` (default: the first one started).
    std::string link(const std::string& name = "") const;
    pid_t pid() const { return pid_; }

    // What the modem `name` (default: the first) received, the line events
    // it saw, and what reached its command mode, so far.
    std::string received(const std::string& name = "") const;
    std::string events(const std::string& name = "") const;
    std::string commands(const std::string& name = "") const;
    // Waits at most `seconds` until what the first modem received holds `text`.
    bool waitReceived(const std::string& text, double seconds) const;

    // Asks it to end (SIGTERM), waiting at most 10 s, then kills it; how it
    // ended (finished false when it was not running).
    Ended stop();
    // Kills it outright, as an unplugged adapter vanishes.
    void kill();
    // stop(), then everything the first modem received / every line event
    // it saw.
    std::string stopAndReadReceived();
    std::string stopAndReadEvents();

  private:
    // Starts modemsim with `args` and waits for "ready LINK" of every name.
    bool run(const std::vector<std::string>& args, const std::string& outputName);
    std::string file(const std::string& name, const std::string& suffix) const;

    pid_t pid_ = -1;
    std::string folder_;
    std::vector<std::string> names_;
    std::vector<std::string> links_;  // each modem's link, in the order of names_
    std::string error_;
};

}  // namespace test_support

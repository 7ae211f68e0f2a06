#pragma once
// The command line of modemsim; see README.md.

#include <string>
#include <vector>

#include "tools/modemsim/exchange.h"
#include "tools/modemsim/hayes_modem.h"

namespace modemsim {

// One modem of an exchange (`--modem NUMBER:LINK` and the options after it).
struct ExchangeLine {
    std::string number;
    std::string link;
    std::string rxLog;       // every byte received, raw, appended
    std::string eventLog;    // line and call events, one a line
    std::string commandLog;  // the bytes received while the modem took them as commands
    ModemScript script;
};

struct Options {
    std::string link;        // made a symlink to the pty slave
    std::string rxLog;       // every byte received, raw, appended
    std::string eventLog;    // line events: "speed N", "dtr low", "dtr high", "closed"
    std::string timingLog;   // "reply NS TEXT" with the CLOCK_MONOTONIC time its last byte went out
    std::string commandLog;  // the bytes received while the modem took them as commands
    int dialDelayMs = 100;   // delay of the reply to ATD
    int dtrRiseDelayMs = 0;  // delay of the unasked result to a DTR rise
    int timeScale = 1;       // --time-scale: the modem's clock runs this many times fast
    ModemScript script;

    bool help = false;      // --help: show usageText() and do nothing else
    bool version = false;   // --version alone: show versionText() and do nothing else
    bool exchange = false;  // --exchange: several switched modems, below
    std::vector<ExchangeLine> lines;
    ExchangeTiming timing;
};

// Parses argv; on failure returns false with a message in `error`.  With
// --help anywhere the rest need not be complete.
bool parseOptions(int argc, char** argv, Options* options, std::string* error);

// The text of --help.
const char* usageText();

// "modemsim (ringcheck) VERSION" and a newline.
std::string versionText();

}  // namespace modemsim

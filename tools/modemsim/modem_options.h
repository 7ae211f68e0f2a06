#pragma once
// The command line of modemsim; see README.md.

#include <string>

#include "tools/modemsim/hayes_modem.h"

namespace modemsim {

struct Options {
    std::string link;        // made a symlink to the pty slave
    std::string rxLog;       // every byte received, raw, appended
    std::string eventLog;    // line events: "speed N", "dtr low", "dtr high", "closed"
    std::string timingLog;   // "reply NS TEXT" with the CLOCK_MONOTONIC time its last byte went out
    int dialDelayMs = 100;   // delay of the reply to ATD
    int dtrRiseDelayMs = 0;  // delay of the unasked result to a DTR rise
    ModemScript script;
};

// Parses argv; on failure returns false with a message in `error`.
bool parseOptions(int argc, char** argv, Options* options, std::string* error);

}  // namespace modemsim

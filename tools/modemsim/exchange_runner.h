#pragma once
// Runs an exchange of switched modems, each on a pty of its own behind a
// symlink, until SIGTERM or SIGINT (`stop` becomes non-zero). Prints
// "ready LINK" for each line once all serve. Returns the exit status.

#include <csignal>

#include "tools/modemsim/modem_options.h"

namespace modemsim {

int runExchange(const Options& options, const volatile std::sig_atomic_t& stop);

}  // namespace modemsim

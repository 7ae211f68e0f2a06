#pragma once
// The module's C++ entry: one run of the call-back dialogue for the caller
// who is online.

#include <cstdint>

#include "module/file_access.h"
#include "module/host_services.h"
#include "module/seconds_clock.h"

namespace ringcheck {

// Runs the whole dialogue: start-up (argument check, stored record, test
// flags, banner, text data file, settings), then consent, attempt gate,
// number choice, code and dialer, verification, each ending the run through
// the quiet or the hang-up end.  argv[0] is the name the module was started
// under (compared with "zunk" without regard to case; over 21 characters or
// missing counts as wrong); argv[1], when it is the only further argument,
// names the text data file (over 19 characters counts as a file that
// cannot be opened).  Allocates nothing; always gives 0.
int moduleMain(HostServices& host, std::int16_t argc, const char* const argv[]);

// The same with the file access and the clock handed in.
int moduleMain(HostServices& host, std::int16_t argc, const char* const argv[], FileAccess& files,
               SecondsClock& clock);

}  // namespace ringcheck

#pragma once
// Waiting for a child program to end, within a time limit when one is set.
// The wait blocks (poll on a pidfd), so a program that runs for minutes
// costs the host no wakeups; at the limit the program gets SIGTERM, and
// SIGKILL when it is still there after the grace time.  Meanwhile its
// output is read as it comes, so that a program never waits on a full pipe.

#include <sys/types.h>

#include <functional>
#include <string_view>

#include "host/programs/program_runner.h"

namespace bbshost {

struct ChildEnd {
    int status = 0;       // as waitpid gives it
    bool reaped = false;  // false: waitpid failed (not our child); status unset
    bool timedOut = false;
    bool killed = false;
};

// What the child writes: the read end of its output pipe (non-blocking),
// and who takes each piece read.  No fd (-1): nothing is read.
struct ChildOutput {
    int fd = -1;
    std::function<void(std::string_view)> take;
};

// Waits for `child` to end, reading `output` meanwhile.  A termination
// signal for the host is passed on to the child once (SIGTERM).
ChildEnd waitForChild(pid_t child, const RunLimit& limit, ChildOutput& output);

// Reads what `output` holds now, until it is empty or at its end.
void drainOutput(ChildOutput& output);

}  // namespace bbshost

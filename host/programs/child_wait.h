#pragma once
// Waiting for a child program to end, within a time limit when one is set.
// The wait blocks (poll on a pidfd), so a program that runs for minutes
// costs the host no wakeups; at the limit the program gets SIGTERM, and
// SIGKILL when it is still there after the grace time.

#include <sys/types.h>

#include "host/programs/program_runner.h"

namespace bbshost {

struct ChildEnd {
    int status = 0;       // as waitpid gives it
    bool reaped = false;  // false: waitpid failed (not our child); status unset
    bool timedOut = false;
    bool killed = false;
};

// Waits for `child` to end.  A termination signal for the host meanwhile is
// passed on to the child once (SIGTERM).
ChildEnd waitForChild(pid_t child, const RunLimit& limit);

}  // namespace bbshost

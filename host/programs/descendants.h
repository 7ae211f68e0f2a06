#pragma once
// Nothing a program started outlives it.  The host is the subreaper of its
// descendants (PR_SET_CHILD_SUBREAPER): a process a program leaves behind,
// in the background or in a session of its own (setsid), becomes the
// host's child when its parent ends, instead of init's, and is ended with
// the program as a program past its time limit is: SIGTERM, then SIGKILL
// once the grace time is over.  One of another user (a setuid helper's)
// cannot be signalled: it is named, and runs on.

#include <sys/types.h>

#include <chrono>
#include <set>
#include <vector>

namespace bbshost {

// Makes this process the subreaper of its descendants; false when the
// kernel refuses (then what a program leaves behind goes to init).
bool becomeSubreaper();

// The pids of this process's children now (zombies included).
std::set<pid_t> childrenNow();

// The living descendants of this process, less the children in `kept` and
// their descendants.
std::vector<pid_t> livingDescendants(const std::set<pid_t>& kept);

// What endDescendants found left behind.
struct LeftBehind {
    int ended = 0;        // processes it signalled (0: the program left nothing behind)
    bool killed = false;  // SIGKILL was needed for one of them
    // Processes the host may not signal (kill() says EPERM): of another
    // user, as a setuid helper or sudo leaves them.  They are not waited
    // for, since no grace time can end them; they run on.
    std::vector<pid_t> unendable;
};

// Ends every living descendant but those under `kept`: SIGTERM, SIGKILL
// after `grace`, and reaps those that became this process's children.
// One the host may not signal is left as it is, named in `unendable`, and
// not waited for (its own descendants that the host may signal are ended
// all the same).
LeftBehind endDescendants(const std::set<pid_t>& kept, std::chrono::milliseconds grace);
}  // namespace bbshost

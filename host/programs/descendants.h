#pragma once
// Nothing a program started outlives it.  The host is the subreaper of its
// descendants (PR_SET_CHILD_SUBREAPER): a process a program leaves behind,
// in the background or in a session of its own (setsid), becomes the
// host's child when its parent ends, instead of init's, and is ended with
// the program as a program past its time limit is: SIGTERM, then SIGKILL
// once the grace time is over.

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

// Ends every living descendant but those under `kept`: SIGTERM, SIGKILL
// after `grace`, and reaps those that became this process's children.
// Gives how many it had to end (0: the program left nothing behind) and
// sets `killed` when SIGKILL was needed.
int endDescendants(const std::set<pid_t>& kept, std::chrono::milliseconds grace, bool& killed);

}  // namespace bbshost

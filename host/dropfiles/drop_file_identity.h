#pragma once
// Which drop file a door session has in hand.  A BBS package may free the
// node as soon as the telnet caller leaves, while the door still dials; the
// next caller's DOOR.SYS then stands at the same path, and a write-back
// there would give that caller the first one's level and flags.  So before
// every write the door checks that the file is still the one it read and
// last wrote: the same device and inode, the same size, the same bytes.

#include <sys/types.h>

#include <optional>
#include <string>

#include "host/base/result.h"

namespace bbshost::door {

struct DropFileIdentity {
    bool known = false;  // false: the file could not be looked at
    dev_t device = 0;
    ino_t inode = 0;
    std::string bytes;  // what the file holds
};

// The file at `path` as it is now, said to hold `bytes` (what was read from
// it or written to it).
DropFileIdentity identityNow(const std::string& path, std::string bytes);

// Whether the file at `path` is still `identity`: fails with what differs,
// for the log ("another file stands at its path", "its size changed", ...).
[[nodiscard]] Status stillTheFileRead(const std::string& path, const DropFileIdentity& identity);

}  // namespace bbshost::door

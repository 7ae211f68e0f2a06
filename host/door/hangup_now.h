#pragma once
// hangup.now: the file a BBS package looks for in the node folder when a
// door has ended; when it is there, the BBS hangs up the caller's telnet or
// SSH session.  The BBS removes it before it starts the next door.

#include <string>

#include "host/files/file_io.h"

namespace bbshost::door {

inline constexpr const char* kHangupFileName = "hangup.now";

// The node folder: $SBBSNODE when the BBS set it (the drop file may have
// been placed in the door's own start-up folder instead), else the folder
// of `dropFilePath`, the drop file's name as the package gave it (a link's
// own folder, never its target's).  `environmentNode` may be null.
std::string nodeFolder(const char* environmentNode, const std::string& dropFilePath);

// Creates an empty hangup.now in `folder` (an existing one is kept).  Fails
// with the errno value.
FileStatus createHangupFile(const std::string& folder);

// Removes a hangup.now left in `folder` by an earlier session: not every
// package removes it (WWIV and ENiGMA½ do not), and one left there would
// hang up this caller at the door's first quiet end.  A link of that name
// is removed, never followed.  True when there was one, false when there
// was none; fails with the errno value.
Result<bool, FileError> removeStaleHangupFile(const std::string& folder);

}  // namespace bbshost::door

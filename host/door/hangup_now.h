#pragma once
// hangup.now: the file a BBS package looks for in the node folder when a
// door has ended; when it is there, the BBS hangs up the caller's telnet or
// SSH session.  The BBS removes it before it starts the next door.

#include <string>

namespace bbshost::door {

inline constexpr const char* kHangupFileName = "hangup.now";

// The node folder: $SBBSNODE when the BBS set it (the drop file may have
// been placed in the door's own start-up folder instead), else the folder
// of `dropFilePath`, the drop file's name as the package gave it (a link's
// own folder, never its target's).  `environmentNode` may be null.
std::string nodeFolder(const char* environmentNode, const std::string& dropFilePath);

// Creates an empty hangup.now in `folder` (an existing one is kept).  0, or
// the errno value of the failure.
int createHangupFile(const std::string& folder);

// Removes a hangup.now left in `folder` by an earlier session: not every
// package removes it (WWIV and ENiGMA½ do not), and one left there would
// hang up this caller at the door's first quiet end.  A link of that name
// is removed, never followed.  0 with `found` set when there was one, 0
// when there was none, or the errno value of the failure.
int removeStaleHangupFile(const std::string& folder, bool& found);

}  // namespace bbshost::door

#pragma once
// bbs-host --clear-attempt USER: the sysop's way to let a caller try the
// call-back again after one that did not finish (wrong codes, a failed
// dial), without editing users.ini by hand.

#include <ostream>
#include <string>

namespace bbshost {

// Clears the attempt flags (ATMPTFLAGS of set [zunk] in the board's
// settings.ini, read as the module reads it) from record `recordNo` of the
// board's users.ini, as a verified call-back does, and says what changed on
// `out`.  Every other field, key and record stays as it was.  Gives 0 when
// done (also when the caller held none of them), 1 when the board sets no
// attempt flags (nothing could have been set), 2 when the board's files
// cannot be read or written (the reason on `err`).
int clearAttempt(const std::string& board, int recordNo, std::ostream& out, std::ostream& err);

}  // namespace bbshost

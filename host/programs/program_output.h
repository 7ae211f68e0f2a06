#pragma once
// The last thing a program said, for the log line about its outcome: a
// dialer that cannot open its device says why on its last line.

#include <string>

namespace bbshost {

// The size of the file at `path`, 0 when it cannot be told.
long fileSizeOf(const std::string& path);

// The last line holding more than blanks that the file at `path` gained
// after its first `offset` bytes (carriage returns dropped); "" when there
// is none.  Reads at most the last 4 KiB.
std::string lastLineSince(const std::string& path, long offset);

// Adds a line end to the file at `path` when it gained bytes after its
// first `offset` and its last byte is no line end: a program whose output
// ends without one ("Done!") would otherwise run into the next line the
// host writes there.  0 or an errno value.
int endLastLine(const std::string& path, long offset);

}  // namespace bbshost

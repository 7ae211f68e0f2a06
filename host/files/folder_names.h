#pragma once
// File names as DOS gave them: letter case does not matter.  A board set up
// from DOS notes names "ZUNK.so" or "ZUNKx.exe" where the files are
// zunk.so and zunkx; these find the file the name means.

#include <string>
#include <string_view>
#include <vector>

#include "host/text/ascii_case.h"

namespace bbshost {

// Names are matched with sameNameIgnoringCase (host/text/ascii_case.h):
// DOS tools wrote them in any case.

// The last part of `path`, after its last "/" (all of it without one).
std::string baseName(const std::string& path);

// The names of `folder`'s entries ("." and ".." left out), sorted; empty
// when the folder cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);

// The entries of `entries` that equal `name` but for letter case, the exact
// name included when it is there.
std::vector<std::string> namesIgnoringCase(const std::vector<std::string>& entries,
                                           const std::string& name);

}  // namespace bbshost

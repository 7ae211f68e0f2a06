#pragma once
// File names as DOS gave them: letter case does not matter.  A board set up
// from DOS notes names "ZUNK.so" or "ZUNKx.exe" where the files are
// zunk.so and zunkx; these find the file the name means.

#include <string>
#include <string_view>
#include <vector>

namespace bbshost {

// ASCII-only equality but for letter case: DOS names, and the section names
// and keys of the board's INI files, which DOS tools wrote in any case.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The names of `folder`'s entries ("." and ".." left out), sorted; empty
// when the folder cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);

// The entries of `entries` that equal `name` but for letter case, the exact
// name included when it is there.
std::vector<std::string> namesIgnoringCase(const std::vector<std::string>& entries,
                                           const std::string& name);

}  // namespace bbshost

#pragma once
// ASCII letter case, the one way the host folds it: settings keys, flag
// letters, file names found in any case.  Only A-Z and a-z change; every
// other byte, code page 437 letters among them, stays as it is, whatever
// the C library's locale says.

#include <string_view>

namespace bbshost {

// 'a'-'z' as 'A'-'Z'; every other byte unchanged.
char upperAscii(char c);

// 'A'-'Z' as 'a'-'z'; every other byte unchanged.
char lowerAscii(char c);

// True when `a` and `b` differ at most in the case of ASCII letters: how
// settings keys, users.ini keys and DOS file names are matched.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace bbshost

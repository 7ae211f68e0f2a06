#pragma once
// Whether two spellings of a caller's name are one name as a person reads
// it.  Packages let callers edit the name they write, so the door's kept
// record must not take a new caller for every extra blank.
//
//   - blanks at either end do not count, and a run of blanks counts as one;
//     blanks are the space, the tab, the no-break space in UTF-8 (U+00A0)
//     and in code page 437 (byte 0xFF), and the other Unicode spaces in
//     UTF-8 (U+2000 to U+200A, U+202F, U+205F, U+3000);
//   - letter case does not count for A to Z; every other byte counts as it
//     is (an accent, another script), since the name may be in code page
//     437 or UTF-8 and folding either could join two names that differ.

#include <string>
#include <string_view>

namespace bbshost {

// `name` as compared: blanks trimmed and collapsed to one space, A to Z in
// lower case.
std::string comparableName(std::string_view name);

bool samePersonName(std::string_view a, std::string_view b);

}  // namespace bbshost

#pragma once
// A whole number as the board's and the door's files write it: decimal
// digits only, blanks and tabs around them allowed, no sign.

#include <cstddef>
#include <string_view>

namespace bbshost {

// Digits enough for any count the door's files and settings hold.
inline constexpr std::size_t kMostDigits = 10;

// `value` becomes the number when `text` is one of at most `maxDigits`
// digits from 0 to `high`; false, `value` untouched, otherwise.
bool parseWholeNumber(std::string_view text, std::size_t maxDigits, long high, long& value);

}  // namespace bbshost

#pragma once
// A whole number as the door's files write it: decimal digits only, blanks
// and tabs around them allowed, no sign.

#include <string_view>

namespace bbshost::door {

// `value` becomes the number when `text` is one from 0 to `high` (at most
// ten digits); false, `value` untouched, otherwise.
bool parseWholeNumber(std::string_view text, long high, long& value);

}  // namespace bbshost::door

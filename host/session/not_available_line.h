#pragma once
// The one line a caller reads when the call-back cannot be had for a fault
// only the sysop can mend (a board that cannot be used, a dial-out line
// that is missing or broken), wherever the host finds it.

namespace bbshost {

inline constexpr const char* kNotAvailableLine =
    "The call-back is not available now. Please tell the sysop.";

}  // namespace bbshost

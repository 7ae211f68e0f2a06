#pragma once
// The caller ID that mgetty hands the program its login.config runs
// (CALLER_ID), noted in bbs.log: at the session's start, and beside the
// number the call-back dials. Nothing is decided on it: a caller may call
// from another telephone, and a caller ID can be forged. The value is
// outside input: cut to a length and made harmless for the log.

#include <cstddef>
#include <optional>
#include <string>

namespace bbshost {

// No telephone number is longer (ITU-T E.164 allows 15 digits; mgetty's
// own buffer holds fewer than this).
constexpr std::size_t kCallerIdMax = 32;

// The caller ID of a CALLER_ID value: nullopt for none (unset, empty or
// "none", mgetty's word when the exchange sent none); else the value cut to
// kCallerIdMax bytes (" (cut)" added) with its control characters as '?'.
std::optional<std::string> callerIdFrom(const char* value);

// bbs.log's line at the session's start.
std::string callerIdStartNote(const std::optional<std::string>& callerId);

// bbs.log's line when the call-back dials `number`: whether its digits are
// those of the caller ID. Nullopt when there is no caller ID.
std::optional<std::string> callerIdDialNote(const std::optional<std::string>& callerId,
                                            const std::string& number);

}  // namespace bbshost

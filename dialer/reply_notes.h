#pragma once
// Where the modem dialogue tells of each reply line it read and was not
// waiting for ("NO ANSWER", "BUSY", "NO CARRIER", "ERROR", anything else),
// so that a failed step can be told by what the modem said.

#include <cstdint>
#include <string_view>

namespace zunkx {

enum class ReplyEnd {
    kCarriageReturn,  // a whole line
    kTimedOut,        // the time-out passed before its carriage return
};

class ReplyNotes {
  public:
    virtual ~ReplyNotes() = default;
    // `line` as it was read: never empty, at most 79 bytes, the modem's bytes
    // as they came (control and 8-bit bytes included).
    virtual void unmatchedReply(std::string_view line, ReplyEnd end) = 0;
    // An attempt waited `timeoutSeconds` for `expected` and none came:
    // without a word of it a dial that ran out of time reads as if the next
    // one had failed.
    virtual void attemptTimedOut(const char* expected, std::int16_t timeoutSeconds) = 0;
};

}  // namespace zunkx

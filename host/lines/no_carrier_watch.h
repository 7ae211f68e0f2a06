#pragma once
// Tells the modem's own "NO CARRIER" apart from a caller's keys.
//
// A modem whose call has ended says "NO CARRIER" on a line of its own
// (verbose results: CR LF, the words, CR LF) and is in command mode from
// then on.  A line that cannot see the carrier drop (a pty, a modem that
// holds DCD up, a port left with CLOCAL set) learns of the end only from
// these words, which must never count as keys: read as a code they would
// have a screen sent back to a modem that takes it as commands.
//
// The watch sits between the line's reads and its keys.  At the start of a
// line (the start of the call, or after CR or LF) the bytes that could still
// become "NO CARRIER" are held back, CR and LF before them included; they
// are the caller's after all when a byte that does not fit comes, or when
// no byte has come for the gap the line allows (release()).  Only the exact
// words in capitals count, as a Hayes modem sends them; a caller who types
// them at the start of a line is taken for the modem.

#include <cstddef>
#include <string>
#include <string_view>

namespace bbshost {

class NoCarrierWatch {
  public:
    static constexpr std::string_view kWords = "NO CARRIER";

    // Takes `bytes` as read from the line and appends to `keys` those that
    // are the caller's.  True once the modem's words are complete: the
    // bytes from the start of their line on are not given, and every later
    // call gives nothing and true.
    bool take(std::string_view bytes, std::string& keys);
    // The held bytes are keys after all (nothing more came in time).
    void release(std::string& keys);
    // Bytes are held, waiting for the next byte or the gap.
    bool holding() const { return !held_.empty(); }
    bool heard() const { return heard_; }
    // A new call: at the start of a line, nothing held, nothing heard.
    void reset();

  private:
    std::string held_;
    std::size_t matched_ = 0;  // bytes of kWords in held_
    bool lineStart_ = true;
    bool heard_ = false;
};

}  // namespace bbshost

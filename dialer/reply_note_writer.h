#pragma once
// The modem's unmatched replies as lines for whoever reads the dialer's
// standard error (the host copies it into programs.log, and quotes the last
// line in bbs.log): "zunkx: modem said: NO ANSWER".

#include <cstddef>

#include "dialer/reply_notes.h"
#include "dialer/trace_output.h"

namespace zunkx {

// Bytes of a reply shown in one note, escapes counted (a reply of 79
// control bytes would take 316).
inline constexpr std::size_t kShownReplyChars = 120;
// Notes in one run: a modem that never stops talking fills no disk.
inline constexpr int kMostReplyNotes = 200;

class ReplyNoteWriter : public ReplyNotes {
  public:
    explicit ReplyNoteWriter(TraceOutput& out) : out_(out) {}

    // One line: "zunkx: modem said: " and the reply shown harmlessly
    // (harmless_text.h), cut after kShownReplyChars with "..."; a line the
    // time-out cut short says "zunkx: modem said (line not ended in time): ".
    // After kMostReplyNotes notes one line says that no more are noted, and
    // nothing more is written.
    void unmatchedReply(std::string_view line, ReplyEnd end) override;
    // "zunkx: no CONNECT within 60 s", one line, outside the count: a run
    // has at most as many as it has attempts.
    void attemptTimedOut(const char* expected, std::int16_t timeoutSeconds) override;

  private:
    TraceOutput& out_;
    int notes_ = 0;
};

}  // namespace zunkx

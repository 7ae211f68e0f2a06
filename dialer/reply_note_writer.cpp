#include "dialer/reply_note_writer.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "dialer/harmless_text.h"

namespace zunkx {

namespace {

constexpr const char* kSaid = "zunkx: modem said: ";
constexpr const char* kSaidUnended = "zunkx: modem said (line not ended in time): ";
constexpr const char* kNoMore = "zunkx: the modem said more; no more of it is noted\n";
constexpr const char* kCut = "...";

}  // namespace

void ReplyNoteWriter::unmatchedReply(std::string_view line, ReplyEnd end) {
    if (notes_ > kMostReplyNotes) {
        return;
    }
    // Call 201 finds 200 here, writes the closing line and leaves 201, so later calls return above
    // and the count stops growing.
    if (notes_++ == kMostReplyNotes) {
        out_.emit(kNoMore);
        return;
    }
    // The longer opening, the reply, the cut mark, the line feed.
    char note[64 + kShownReplyChars + 8];
    const char* opening = end == ReplyEnd::kCarriageReturn ? kSaid : kSaidUnended;
    std::size_t used = std::strlen(opening);
    std::memcpy(note, opening, used);
    // The result counts reply bytes, not characters written: 31 bytes 01h give 30, hence the cut
    // mark.
    const std::size_t shown = showHarmlessly(line, note + used, kShownReplyChars + 1);
    used += std::strlen(note + used);
    if (shown < line.size()) {
        std::memcpy(note + used, kCut, std::strlen(kCut));
        used += std::strlen(kCut);
    }
    note[used++] = '\n';
    out_.emit(std::string_view(note, used));
}

void ReplyNoteWriter::attemptTimedOut(const char* expected, std::int16_t timeoutSeconds) {
    char note[64 + kShownReplyChars + 8];
    const int length = std::snprintf(note, sizeof note, "zunkx: no %.*s within %d s\n",
                                     static_cast<int>(kShownReplyChars), expected,
                                     static_cast<int>(timeoutSeconds));
    if (length < 0) {
        return;
    }
    const std::size_t size = static_cast<std::size_t>(length) < sizeof note
                                 ? static_cast<std::size_t>(length)
                                 : sizeof note - 1;
    out_.emit(std::string_view(note, size));
}

}  // namespace zunkx

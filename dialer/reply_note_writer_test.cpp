/*
 * Checks the notes as the output receives them, through a capturing output that keeps each emit as
 * its own piece. The table cases give a fresh writer one reply and compare the whole text,
 * covering both openings, the escapes and the cut. The last test keeps one writer past its limit,
 * since the count lives in the writer.
 */
#include "dialer/reply_note_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialer/testing/capturing_trace_output.h"

namespace zunkx {
namespace {

using testing::CapturingTraceOutput;

// `count` bytes 01h as a note shows them.
std::string escapes(int count) {
    std::string shown;
    for (int i = 0; i < count; ++i) {
        shown += "\\x01";
    }
    return shown;
}

struct NoteCase {
    std::string line;
    ReplyEnd end;
    std::string note;
};

class ReplyNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(ReplyNote, IsOnePrintableLine) {
    CapturingTraceOutput out;
    ReplyNoteWriter writer(out);
    writer.unmatchedReply(GetParam().line, GetParam().end);
    // Comparing the whole list also proves that the note came out in one emit, not in several
    // pieces.
    EXPECT_EQ(out.pieces, (std::vector<std::string>{GetParam().note}));
}

// The openings and cut points are spelled out here, so a change to kShownReplyChars or to an
// opening needs new expected texts.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyNote,
    ::testing::Values(
        NoteCase{"NO ANSWER", ReplyEnd::kCarriageReturn, "zunkx: modem said: NO ANSWER\n"},
        NoteCase{"OK", ReplyEnd::kTimedOut, "zunkx: modem said (line not ended in time): OK\n"},
        // A terminal's clear-screen and the 8-bit CSI never go out raw.
        NoteCase{"\x1b[2J\x9b", ReplyEnd::kCarriageReturn, "zunkx: modem said: \\x1B[2J\\x9B\n"},
        // The longest plain line is shown whole.
        NoteCase{std::string(79, 'x'), ReplyEnd::kCarriageReturn,
                 "zunkx: modem said: " + std::string(79, 'x') + "\n"},
        // 30 escapes fill the 120 characters; one byte more is cut with "...".
        NoteCase{std::string(30, '\x01'), ReplyEnd::kCarriageReturn,
                 "zunkx: modem said: " + escapes(30) + "\n"},
        NoteCase{std::string(31, '\x01'), ReplyEnd::kCarriageReturn,
                 "zunkx: modem said: " + escapes(30) + "...\n"},
        NoteCase{std::string(79, '\x01'), ReplyEnd::kCarriageReturn,
                 "zunkx: modem said: " + escapes(30) + "...\n"}));

TEST(ReplyNoteWriter, StopsNotingAfterItsLimitWithOneLineSayingSo) {
    CapturingTraceOutput out;
    ReplyNoteWriter writer(out);
    // 205 replies: 200 notes, one closing line, then four that write nothing.
    for (int i = 0; i < kMostReplyNotes + 5; ++i) {
        writer.unmatchedReply("RING", ReplyEnd::kCarriageReturn);
    }
    // Stops the test on a wrong size, because the indexing below relies on it.
    ASSERT_EQ(out.pieces.size(), static_cast<std::size_t>(kMostReplyNotes) + 1);
    EXPECT_EQ(out.pieces[kMostReplyNotes - 1], "zunkx: modem said: RING\n");
    EXPECT_EQ(out.pieces.back(), "zunkx: the modem said more; no more of it is noted\n");
}

}  // namespace
}  // namespace zunkx

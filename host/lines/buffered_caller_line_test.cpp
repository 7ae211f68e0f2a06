/*
 * Puts a BufferedCallerLine over a fake line that records each write separately, so the tests can
 * tell how output was grouped and not just what arrived. They cover the moments at which held
 * bytes must go out: a read, a flush, a full buffer, lending, hanging up and destruction. The
 * remaining tests check that a lost caller stays lost and that dropping typed keys leaves the
 * output alone.
 */
#include "host/lines/buffered_caller_line.h"

#include <gtest/gtest.h>

#include "host/testing/fakes.h"

namespace bbshost {
namespace {

// The line under the gathering one: what was on it when each read began,
// and every write it was given.
class CountingLine : public testing::FakeLine {
  public:
    using FakeLine::FakeLine;
    bool write(std::string_view bytes) override {
        // Recorded before the fake line handles the bytes, so a refused write would be counted
        // too.
        pieces.emplace_back(bytes);
        return FakeLine::write(bytes);
    }
    ReadResult read(int timeoutMillis) override {
        // A copy of what had been sent when the read began; it shows whether the prompt went out
        // before the wait.
        atRead.push_back(sent);
        return FakeLine::read(timeoutMillis);
    }
    std::vector<std::string> pieces;
    std::vector<std::string> atRead;
};

class BufferedCallerLineTest : public ::testing::Test {
  protected:
    // Declared before `under`, which is constructed with it.
    testing::FakeClock clock;
    CountingLine under{clock};
};

TEST_F(BufferedCallerLineTest, GathersUntilTheNextReadAndSendsItInOneWrite) {
    BufferedCallerLine line(under);
    under.type("y");
    for (char c : std::string("Call you back? ")) {
        EXPECT_TRUE(line.write(std::string_view(&c, 1)));
    }
    // Fifteen one-byte writes were accepted, yet none has reached the line below.
    EXPECT_TRUE(under.pieces.empty());
    EXPECT_EQ(line.read(100).byte, 'y');
    EXPECT_EQ(under.atRead, std::vector<std::string>{"Call you back? "});
    EXPECT_EQ(under.pieces.size(), 1u);
    // Nothing held: a read sends nothing more.
    line.read(100);
    EXPECT_EQ(under.pieces.size(), 1u);
}

TEST_F(BufferedCallerLineTest, FlushAndTheEndSendWhatIsHeld) {
    {
        BufferedCallerLine line(under);
        line.write("code 1234");
        EXPECT_TRUE(line.flush());
        EXPECT_EQ(under.sent, "code 1234");
        // Left unflushed on purpose: the end of this block destroys the line, and that has to send
        // it as the second piece.
        line.write("\r\nbye");
    }
    EXPECT_EQ(under.sent, "code 1234\r\nbye");
    EXPECT_EQ(under.pieces.size(), 2u);
}

TEST_F(BufferedCallerLineTest, WhatIsHeldGoesOutBeforeTheLineIsLentOrHungUp) {
    BufferedCallerLine line(under);
    line.write("dialling");
    line.lendToProgram();
    EXPECT_EQ(under.sent, "dialling");
    // The exact event list also shows that each call is passed on once and in order.
    EXPECT_EQ(under.lineEvents, "lend;");
    line.takeBackFromProgram();
    line.write("bye");
    line.hangUp();
    EXPECT_EQ(under.sent, "diallingbye");
    EXPECT_EQ(under.lineEvents, "lend;take back;hang up;");
}

TEST_F(BufferedCallerLineTest, ALongTextGoesOutInLargePieces) {
    BufferedCallerLine line(under);
    const std::string chunk(1000, 'x');
    // The ninth chunk brings the buffer to 9000, over 8192, and sends it; the eighteenth does so
    // again. The last 2000 bytes wait for the flush below.
    for (int i = 0; i < 20; ++i) {
        line.write(chunk);
    }
    // Held no longer than the limit; each piece at least that large.
    ASSERT_EQ(under.pieces.size(), 2u);
    for (const std::string& piece : under.pieces) {
        EXPECT_GE(piece.size(), BufferedCallerLine::kMaxHeldBytes);
    }
    line.flush();
    EXPECT_EQ(under.sent.size(), 20000u);
}

TEST_F(BufferedCallerLineTest, ACallerWhoCannotBeReachedIsReportedAndNothingMoreIsKept) {
    BufferedCallerLine line(under);
    EXPECT_TRUE(line.write("lost"));
    under.broken = true;
    EXPECT_FALSE(line.flush());
    // The line below works again, but the buffering one must not resume in the middle of lost
    // output.
    under.broken = false;
    EXPECT_FALSE(line.write("more"));
    EXPECT_FALSE(line.flush());
    EXPECT_EQ(under.sent, "");
}

TEST_F(BufferedCallerLineTest, DiscardingTypedKeysReachesTheLineAndKeepsTheOutput) {
    BufferedCallerLine line(under);
    under.type("zz");
    line.write("held");
    // Input and output are separate: the typed "zz" goes, while "held" stays in the buffer.
    line.discardTypedAhead();
    EXPECT_EQ(under.discards, 1);
    EXPECT_TRUE(under.input.empty());
    line.flush();
    EXPECT_EQ(under.sent, "held");
}

}  // namespace
}  // namespace bbshost

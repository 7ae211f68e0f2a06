#include "host/session/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/fakes.h"

namespace bbshost {
namespace {

struct ColorCase {
    int color;
    const char* sequence;
};

class HostColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(HostColors, FollowThePcAttributeOrder) {
    EXPECT_EQ(ansiColor(GetParam().color), GetParam().sequence);
}

// Code 12 traces as 12 & 7 = 4, which kAnsiOfPc turns into 1, hence 31, with ";1" because it is 8
// or more. Codes below 16 name no background; -1 and 256 sit just outside the range.
INSTANTIATE_TEST_SUITE_P(Table, HostColors,
                         ::testing::Values(ColorCase{0, "\x1b[0;30m"},     // black
                                           ColorCase{1, "\x1b[0;34m"},     // blue
                                           ColorCase{2, "\x1b[0;32m"},     // green
                                           ColorCase{3, "\x1b[0;36m"},     // cyan
                                           ColorCase{4, "\x1b[0;31m"},     // red
                                           ColorCase{5, "\x1b[0;35m"},     // magenta
                                           ColorCase{6, "\x1b[0;33m"},     // brown
                                           ColorCase{7, "\x1b[0;37m"},     // light grey
                                           ColorCase{8, "\x1b[0;1;30m"},   // dark grey
                                           ColorCase{9, "\x1b[0;1;34m"},   // bright blue
                                           ColorCase{10, "\x1b[0;1;32m"},  // bright green
                                           ColorCase{11, "\x1b[0;1;36m"},  // bright cyan
                                           ColorCase{12, "\x1b[0;1;31m"},  // bright red
                                           ColorCase{13, "\x1b[0;1;35m"},  // bright magenta
                                           ColorCase{14, "\x1b[0;1;33m"},  // yellow
                                           ColorCase{15, "\x1b[0;1;37m"},  // white
                                           // grey on blue, from the attribute's bits 4-6
                                           ColorCase{0x17, "\x1b[0;37;44m"},
                                           ColorCase{-1, ""},  // not a colour
                                           ColorCase{256, ""}));

class ScreenTest : public ::testing::Test {
  protected:
    // The clock must be declared before the line: members are built in this order, and FakeLine
    // keeps a reference to it.
    testing::FakeClock clock;
    testing::FakeLine line{clock};
};

TEST_F(ScreenTest, LineEndsClearsAndCodePage437) {
    Screen screen(line, false);
    screen.text("a\nb\f\xC4\x80z");
    EXPECT_EQ(line.sent, "a\r\nb\x1b[2J\x1b[H\xE2\x94\x80\xC3\x87z");
}

TEST_F(ScreenTest, Cp437BytesPassUnchangedWhenAsked) {
    Screen screen(line, true);
    screen.text("\xC4\xFF");
    EXPECT_EQ(line.sent, "\xC4\xFF");
}

// The status line takes a name's bytes as the module's text takes them:
// code page 437, converted for a UTF-8 terminal (0x9B, the 8-bit CSI, is
// the cent sign), control characters shown as '?', cut at 80 characters
// however many bytes they become.
TEST_F(ScreenTest, StatusLineConvertsCodePage437AsTextDoes) {
    Screen screen(line, false);
    // Split after \x9b because a hex escape takes in every hex digit that follows it, and the 2 is
    // one.
    const std::string name =
        " M\x81ller \x9b"
        "2J\x1b[H";
    screen.drawStatus(name + std::string(80, '\xC4'));
    const std::string shown =
        " M\xC3\xBCller \xC2\xA2"
        "2J?[H";
    std::string rule;
    // The name is 14 characters long, so 66 of the 80 rule characters survive the cut, each three
    // bytes in UTF-8.
    for (std::size_t i = 0; i < 80 - 14; ++i) {
        rule += "\xE2\x94\x80";
    }
    EXPECT_EQ(line.sent,
              "\x1b"
              "7\x1b[25;1H\x1b[0;30;47m" +
                  shown + rule +
                  "\x1b"
                  "8\x1b[0;37m");

    // A terminal that takes code page 437 gets the bytes themselves.
    testing::FakeLine raw{clock};
    Screen cp437(raw, true);
    cp437.drawStatus(" M\x81ller \x9b");
    // Nine characters of name leave 71 columns to fill with blanks.
    EXPECT_EQ(raw.sent,
              "\x1b"
              "7\x1b[25;1H\x1b[0;30;47m M\x81ller \x9b" +
                  std::string(71, ' ') +
                  "\x1b"
                  "8\x1b[0;37m");
}

TEST_F(ScreenTest, CursorPositionsAreRowThenColumnAndNeverBelowOne) {
    Screen screen(line, false);
    // Column 81 goes out as it is: gotoXY clamps at 999, not at the screen width.
    screen.gotoXY(81, 2);
    screen.gotoXY(0, -5);
    EXPECT_EQ(line.sent, "\x1b[2;81H\x1b[1;1H");
}

TEST_F(ScreenTest, StatusLineComesBackAfterAClearInTheCurrentColour) {
    Screen screen(line, false);
    screen.setColor(3);
    screen.drawStatus("status");
    line.sent.clear();
    // The redraw pads the 6 letters with 74 blanks and must end in the sequence of code 3, not in
    // the status line's own black on grey.
    screen.text("\f");
    const std::string expected =
        "\x1b[2J\x1b[H\x1b"
        "7\x1b[25;1H\x1b[0;30;47mstatus" +
        std::string(74, ' ') +
        "\x1b"
        "8\x1b[0;36m";
    EXPECT_EQ(line.sent, expected);
}

TEST_F(ScreenTest, ResetErasesTheStatusLineAndKeepsNoneForLaterClears) {
    Screen screen(line, false);
    screen.setColor(9);
    screen.drawStatus("status");
    line.sent.clear();
    screen.reset();
    EXPECT_EQ(line.sent,
              "\x1b[0m\x1b"
              "7\x1b[25;1H\x1b[2K\x1b"
              "8\r\n");
    line.sent.clear();
    // Had reset left status_ filled, this clear would draw the status line again.
    screen.text("\f");
    EXPECT_EQ(line.sent, "\x1b[2J\x1b[H");
}

// A session that ends before it sends anything (a caller the module lets
// through unseen) sends not one byte: no status line drawn and erased.
TEST_F(ScreenTest, AHeldStatusLineGoesOutWithTheFirstBytesOnly) {
    Screen screen(line, false);
    screen.holdStatus("status");
    screen.reset();
    EXPECT_EQ(line.sent, "");

    Screen shown(line, false);
    shown.holdStatus("status");
    shown.gotoXY(1, 4);
    EXPECT_EQ(line.sent,
              "\x1b"
              "7\x1b[25;1H\x1b[0;30;47mstatus" +
                  std::string(74, ' ') +
                  "\x1b"
                  "8\x1b[0;37m\x1b[4;1H");
    line.sent.clear();
    shown.reset();
    EXPECT_EQ(line.sent,
              "\x1b[0m\x1b"
              "7\x1b[25;1H\x1b[2K\x1b"
              "8\r\n");
}

// Before a program takes the line (the dialer drops the call) the status
// line is erased, so the modem's words never land on it; the next text
// draws it again, in the colour of the moment.
TEST_F(ScreenTest, AStatusLineSetAsideComesBackWithTheNextText) {
    Screen screen(line, false);
    screen.setColor(9);
    screen.drawStatus("status");
    screen.text("code 1234");
    line.sent.clear();
    screen.setAsideStatus();
    EXPECT_EQ(line.sent,
              "\x1b"
              "7\x1b[25;1H\x1b[0m\x1b[2K\x1b"
              "8\x1b[0;1;34m");
    line.sent.clear();
    screen.setAsideStatus();  // once is enough
    EXPECT_EQ(line.sent, "");
    screen.text("ok");
    EXPECT_EQ(line.sent,
              "\x1b"
              "7\x1b[25;1H\x1b[0;30;47mstatus" +
                  std::string(74, ' ') +
                  "\x1b"
                  "8\x1b[0;1;34mok");

    // Nothing shown yet, or no status line: nothing to erase.
    testing::FakeLine quiet{clock};
    Screen unseen(quiet, false);
    unseen.holdStatus("status");
    unseen.setAsideStatus();
    Screen plain(quiet, false);
    plain.text("x");
    quiet.sent.clear();
    plain.setAsideStatus();
    EXPECT_EQ(quiet.sent, "");
}

TEST_F(ScreenTest, AFailedWriteMarksTheCallerUnreachable) {
    Screen screen(line, false);
    // A broken FakeLine returns false from write, on which send drops reachable_. The text must
    // not be empty, since send then skips the write.
    line.broken = true;
    screen.text("x");
    EXPECT_FALSE(screen.reachable());
}

// A plain-text caller's screen: one call after another, and every byte
// that reached the line.
struct PlainStep {
    enum Kind { kText, kColor, kGoto, kStatus, kReset } kind;
    std::string text;
    int column = 0;
    int row = 0;
};

PlainStep show(std::string text) {
    return {PlainStep::kText, std::move(text), 0, 0};
}
PlainStep color(int value) {
    return {PlainStep::kColor, "", value, 0};
}
PlainStep moveTo(int column, int row) {
    return {PlainStep::kGoto, "", column, row};
}
PlainStep status(std::string text) {
    return {PlainStep::kStatus, std::move(text), 0, 0};
}
PlainStep resetScreen() {
    return {PlainStep::kReset, "", 0, 0};
}

struct PlainCase {
    const char* what;
    std::vector<PlainStep> steps;
    const char* sent;
};

void PrintTo(const PlainCase& row, std::ostream* out) {
    *out << row.what;
}

class PlainTextScreen : public ScreenTest, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainTextScreen, SendsNoEscapeSequence) {
    Screen screen(line, false, true);
    for (const PlainStep& step : GetParam().steps) {
        switch (step.kind) {
            case PlainStep::kText:
                screen.text(step.text);
                break;
            case PlainStep::kColor:
                screen.setColor(step.column);
                break;
            case PlainStep::kGoto:
                screen.gotoXY(step.column, step.row);
                break;
            case PlainStep::kStatus:
                screen.drawStatus(step.text);
                break;
            case PlainStep::kReset:
                screen.reset();
                break;
        }
    }
    EXPECT_EQ(line.sent, GetParam().sent);
    EXPECT_EQ(line.sent.find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainTextScreen,
    ::testing::Values(
        // colours become nothing, the text stays
        PlainCase{"colours", {color(3), show("code"), color(9), show("!")}, "code!"},
        // a clear is the plain terminal's form feed
        PlainCase{"clear", {show("a"), show("\f"), show("b")}, "a\fb"},
        // the banner's moves: down a line, across to a column, down again
        PlainCase{"banner",
                  {show("\f"), moveTo(1, 1), show("Title"), moveTo(1, 2), show("Name"),
                   moveTo(10, 2), show("v1"), moveTo(1, 3)},
                  "\fTitle\r\nName     v1\r\n"},
        // down several rows at once
        PlainCase{"down rows", {show("\f"), moveTo(3, 4), show("x")}, "\f\r\n\r\n\r\n  x"},
        // a move back on the row, or up, starts a new line
        PlainCase{"back", {show("abcdef"), moveTo(3, 1), show("x")}, "abcdef\r\n  x"},
        PlainCase{"up", {show("a\nb"), moveTo(1, 1), show("x")}, "a\r\nb\r\nx"},
        // the status line is never drawn, not even before the first text
        PlainCase{"status", {status("Jo Caller"), show("hi")}, "hi"},
        // the hand-back is a fresh line alone
        PlainCase{"reset", {color(2), show("bye"), resetScreen()}, "bye\r\n"}));

}  // namespace
}  // namespace bbshost

/*
 * Checks the lookup and the display of message blocks together, by comparing the text that reaches
 * the host's screen. Each table row gives a file's text, a key and the expected screen, and one
 * parameterised test seeks and shows every row twice. A separate test limits the reads that
 * succeed, to see how an error ends either step.
 */
#include "module/message_display.h"

#include <gtest/gtest.h>

#include <string>

#include "module/testing/module_fixture.h"

namespace ringcheck {
namespace {

using testing::setField;

struct DisplayCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // just letters, digits or underscores.
    const char* name;
    std::string file;
    const char* key;
    // What one lookup and display add to the screen. Line ends are expected as a bare "\n", even
    // where the file has "\r\n".
    std::string screen;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const DisplayCase& row, std::ostream* out) {
    *out << row.name;
}

// The plain TEST_F at the end shares this fixture; it runs without a row, so it must not call
// GetParam.
class ShowBlock : public testing::ModuleFixture,
                  public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ShowBlock, ShowsWhatTheFileHolds) {
    // The "%s" inside the name would be altered on the screen if the value were ever used as a
    // format.
    setField(state.storedRecord.name, "Jane %s Doe");
    setField(state.storedRecord.voiceNumber, "555-1234");
    setField(state.storedRecord.dataNumber, "555-9999");
    openTextFile(GetParam().file);
    seekMessage(state, GetParam().key);
    showMessage(state);
    EXPECT_EQ(host.screen(), GetParam().screen);
    // Asked again, the block shows the same: every lookup starts afresh.
    seekMessage(state, GetParam().key);
    showMessage(state);
    // The screen text accumulates over both rounds, hence the doubled expectation. The first round
    // has moved the read position past the key, so the second depends on the rewind in
    // seekMessage.
    EXPECT_EQ(host.screen(), GetParam().screen + GetParam().screen);
}

// Longer than one piece of 78 characters: it is read as 78 and then 22 with the line feed, and
// must show without a seam.
const std::string k100 = std::string(100, 'x');

// Rows worth tracing: in BodyLineBeforeRealKey the lookup stops at "MSG05 early" inside another
// block, and the "*" right behind it leaves nothing to show. In SecondPieceIsKeyLine the first 78
// characters fill one piece, so "MSG05" starts the next and counts as a key line.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ShowBlock,
    ::testing::Values(
        DisplayCase{"EmptyFile", "", "MSG05", ""},
        DisplayCase{"KeyMissing", "MSG01\r\none\r\n*\r\n", "MSG05", ""},
        DisplayCase{"KeyThenTerminator", "MSG05\n*\nMSG06\nx\n", "MSG05", ""},
        DisplayCase{"CommentOnKeyLine", "MSG051 sixth digit\nbody\n*\n", "MSG05", "body\n"},
        DisplayCase{"KeyIgnoresCase", "msg05\nbody\n*\n", "MSG05", "body\n"},
        DisplayCase{"BodyLineBeforeRealKey", "MSG04\nMSG05 early\n*\nMSG05\nlate\n*\n", "MSG05",
                    ""},
        DisplayCase{"FirstOfTwoBlocks", "MSG05\nfirst\n*\nMSG05\nsecond\n*\n", "MSG05", "first\n"},
        DisplayCase{"EmptyBodyLine", "MSG05\na\n\nb\n*\n", "MSG05", "a\n\nb\n"},
        DisplayCase{"NoTerminatorRunsOn", "MSG05\na\nMSG06\nb\n", "MSG05", "a\nMSG06\nb\n"},
        DisplayCase{"TerminatorRestIgnored", "MSG05\na\n*** end\nz\n", "MSG05", "a\n"},
        DisplayCase{"LastLineWithoutEnd", "MSG05\nlast", "MSG05", "last"},
        DisplayCase{"KeyOnLastLineWithoutEnd", "x\nMSG05", "MSG05", ""},
        DisplayCase{"VoiceMacro", "MSG05\nCall <V>.\n*\n", "MSG05", "Call 555-1234.\n"},
        DisplayCase{"DataAndNameMacros", "MSG05\n<D>\n<Nname>!\n*\n", "MSG05",
                    "555-9999\nJane %s Doe!\n"},
        DisplayCase{"LowerOrOtherLetterDropsMacro", "MSG05\na<v>b\nc<X junk>d\n*\n", "MSG05",
                    "ab\ncd\n"},
        DisplayCase{"SecondMacroUnchanged", "MSG05\n<V> <D>\n*\n", "MSG05", "555-1234 <D>\n"},
        DisplayCase{"NoClosingBracket", "MSG05\nHi <N\nthere\n*\n", "MSG05",
                    "Hi Jane %s Doethere\n"},
        DisplayCase{"LessThanAtLineEnd", "MSG05\nab<\ncd\n*\n", "MSG05", "abcd\n"},
        DisplayCase{"EmptyMacro", "MSG05\na<>b\n*\n", "MSG05", "ab\n"},
        DisplayCase{"GreaterWithoutLess", "MSG05\na > b\n*\n", "MSG05", "a > b\n"},
        DisplayCase{"GreaterBeforeLess", "MSG05\na>b<Vc>d>e\n*\n", "MSG05", "a>b555-1234d>e\n"},
        DisplayCase{"FormatsShownLiterally", "MSG05\n%s %n %x %%\n*\n", "MSG05", "%s %n %x %%\n"},
        DisplayCase{"LongLinePieces", "MSG05\n" + k100 + "\n*\n", "MSG05", k100 + "\n"},
        DisplayCase{"MacroInSecondPiece", "MSG05\n" + std::string(78, 'a') + "<V>b\n*\n", "MSG05",
                    std::string(78, 'a') + "555-1234b\n"},
        // The split cuts "<V>" after "<": the first piece drops the rest,
        // the second starts with "V>" as plain text.
        DisplayCase{"MacroCutBySplit", "MSG05\n" + std::string(77, 'a') + "<V>b\n*\n", "MSG05",
                    std::string(77, 'a') + "V>b\n"},
        DisplayCase{"SecondPieceStarEndsBlock",
                    "MSG05\n" + std::string(78, 'a') + "*rest\nmore\n*\n", "MSG05",
                    std::string(78, 'a')},
        // A block that runs to a DOS editor's Ctrl-Z: the Ctrl-Z is not shown.
        DisplayCase{"CtrlZNeverShown", "MSG05\r\nlast\r\n\x1a", "MSG05", "last\n"},
        DisplayCase{"SecondPieceIsKeyLine", "x" + std::string(77, 'a') + "MSG05\nfound\n*\n",
                    "MSG05", "found\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowBlock, ReadErrorEndsLookupAndBlock) {
    openTextFile("MSG01\nfirst\n*\nMSG05\nbody\nmore\n*\n");
    files.readChunk = 12;  // "MSG01\nfirst\n" then the rest, piece by piece
    // The one good read ends before "MSG05", so the lookup meets the error first and nothing may
    // be shown.
    files.readsBeforeError = 1;
    seekMessage(state, "MSG05");
    showMessage(state);
    EXPECT_EQ(host.screen(), "");
    files.readsBeforeError = 2;
    // The screen is still empty here, so "first\n" comes from this round alone; it also shows that
    // a rewind makes the file readable again after an error.
    seekMessage(state, "MSG01");
    showMessage(state);
    EXPECT_EQ(host.screen(), "first\n");
}

}  // namespace
}  // namespace ringcheck

#include "host/door/outcome_texts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using test_support::TempDir;

// What the board's file tells the telnet side for one outcome.
struct OutcomeCase {
    const char* file;  // outcome.txt's bytes; null: no file
    DoorOutcome outcome;
    std::string line;
    std::string problem;  // empty: none
};

class TheOutcomeFile : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(TheOutcomeFile, GivesTheLineOrSaysWhyNot) {
    const OutcomeCase& c = GetParam();
    TempDir board;
    if (c.file != nullptr) {
        board.write("outcome.txt", c.file);
    }
    OutcomeLine told = outcomeLine(board.file("outcome.txt"), c.outcome);
    EXPECT_EQ(told.line, c.line);
    EXPECT_EQ(told.problem, c.problem);
}

const char* const kShipped =
    "; what the telnet side reads\r\nVERIFIED=Your number is verified.\r\n"
    "NOANSWER=We called, nobody answered.\r\nBUSY=\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, TheOutcomeFile,
    ::testing::Values(
        // A file in DOS form: the text without its line end.
        OutcomeCase{kShipped, DoorOutcome::kVerified, "Your number is verified.", ""},
        OutcomeCase{kShipped, DoorOutcome::kNoAnswer, "We called, nobody answered.", ""},
        // An empty text is the sysop's way to tell nothing.
        OutcomeCase{kShipped, DoorOutcome::kLineBusy, "", ""},
        // No call-back tried: nothing to tell, the file is not read.
        OutcomeCase{nullptr, DoorOutcome::kNone, "", ""},
        // No file: nothing shown, and bbs.log says where the texts are.
        OutcomeCase{nullptr, DoorOutcome::kWrongCode, "",
                    "outcome.txt is not in the board folder: the telnet side is not told the "
                    "outcome (WRONGCODE); demo-board/outcome.txt has the shipped texts"},
        // A key the file lacks.
        OutcomeCase{kShipped, DoorOutcome::kNoCode, "",
                    "outcome.txt has no NOCODE=: the telnet side is not told the outcome "
                    "(NOCODE); demo-board/outcome.txt has the shipped texts"},
        // Keys are the file's as written: a lower-case key is another key.
        OutcomeCase{"verified=yes\nVERIFIED=Verified.\n", DoorOutcome::kVerified, "Verified.", ""},
        // The first of two lines of one key counts.
        OutcomeCase{"NOTCALLED=one\nNOTCALLED=two\n", DoorOutcome::kNotCalled, "one", ""},
        // A control character would reach the caller's screen.
        OutcomeCase{"VERIFIED=\x1b[2J\n", DoorOutcome::kVerified, "",
                    "outcome.txt:1: holds a control character (code 27): the telnet side is not "
                    "told the outcome (VERIFIED); demo-board/outcome.txt has the shipped texts"},
        // A line longer than the screen.
        OutcomeCase{
            "; long\nVERIFIED=01234567890123456789012345678901234567890123456789012345678901234567"
            "890123456789\n",
            DoorOutcome::kVerified, "",
            "outcome.txt:2: VERIFIED has 80 characters; one line holds at most 79: the "
            "telnet side is not told the outcome (VERIFIED); demo-board/outcome.txt has "
            "the shipped texts"},
        // The file is not a settings file.
        OutcomeCase{"[door]\nVERIFIED=Yes.\n", DoorOutcome::kVerified, "",
                    "outcome.txt:1: a [section] line, but this file holds KEY=text lines only: "
                    "the telnet side is not told the outcome (VERIFIED); demo-board/outcome.txt "
                    "has the shipped texts"}));

TEST(TheOutcomeFileAsNoFile, IsRefusedWithoutWaiting) {
    TempDir board;
    ASSERT_EQ(mkfifo(board.file("outcome.txt").c_str(), 0600), 0);
    OutcomeLine told = outcomeLine(board.file("outcome.txt"), DoorOutcome::kVerified);
    EXPECT_EQ(told.line, "");
    EXPECT_NE(told.problem.find("outcome.txt: is no regular file"), std::string::npos)
        << told.problem;
}

}  // namespace
}  // namespace bbshost::door

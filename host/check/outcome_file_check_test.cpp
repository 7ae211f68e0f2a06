#include "host/check/outcome_file_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/check/test_board.h"

namespace boardcheck {
namespace {

using testing::everyOutcomeText;
using testing::TestBoard;

// The door's texts as a sysop may leave them, and what the checker says.
struct OutcomeCase {
    const char* what;
    std::optional<std::string> file;    // outcome.txt's bytes; none: no file
    std::vector<std::string> findings;  // "outcome.txt..." as formatted
    std::vector<std::string> notes;
    bool checked = true;  // a checked: line for the file
};

void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.what;
}

const char* const kShipped = "demo-board/outcome.txt has the shipped texts";

std::string nothingAfterACallBack(const std::string& why) {
    return "outcome.txt: " + why +
           ": the door tells the telnet side nothing after a call-back, neither how it went nor "
           "that the modem is dialling, and says so in bbs.log each session; " +
           kShipped;
}

class OutcomeFile : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeFile, IsJudgedAsTheDoorReadsIt) {
    const OutcomeCase& c = GetParam();
    TestBoard board;
    if (c.file) {
        board.write("outcome.txt", *c.file);
    }
    Findings findings;
    std::vector<std::string> notes;
    std::vector<std::string> checked;
    checkOutcomeFile(board.path(), findings, notes, checked);
    std::vector<std::string> texts;
    for (const Finding& finding : findings) {
        texts.push_back(formatFinding(finding));
    }
    EXPECT_EQ(texts, c.findings);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(checked.size(), c.checked ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutcomeFile,
    ::testing::Values(
        // every key with a text: nothing to say
        OutcomeCase{"complete", everyOutcomeText(), {}, {}},
        // the same with comments, DOS line ends and a BOM, as settings.ini takes them
        OutcomeCase{"DOS lines and a BOM", "\xEF\xBB\xBF; texts\r\n" + everyOutcomeText(), {}, {}},
        // no file: the door tells nothing at all
        OutcomeCase{"missing",
                    std::nullopt,
                    {nothingAfterACallBack("is not in the board folder")},
                    {},
                    false},
        // larger than the door reads
        OutcomeCase{"too large",
                    std::string(16385, ';'),
                    {nothingAfterACallBack("is larger than 16 KiB")},
                    {},
                    false},
        // a line without "=": the reader fails the whole file, for every key
        OutcomeCase{"a line without =",
                    "VERIFIED=Verified.\nWelcome back\n" + everyOutcomeText(),
                    {"outcome.txt:2: line is not a comment, a [section] or KEY=value: the door "
                     "tells the telnet side nothing for VERIFIED, WRONGCODE, "
                     "NOCODE, NOANSWER, BUSY, NOTCALLED, DIALING, NOTANSWERED and writes this "
                     "line to bbs.log"},
                    {}},
        // a section: the keys above it are still told, those below are not
        OutcomeCase{"a section in the middle",
                    "VERIFIED=Verified.\nDIALING=Calling.\n[outcome]\nWRONGCODE=No.\nNOCODE=No.\n"
                    "NOANSWER=No.\nBUSY=Busy.\nNOTCALLED=No.\nNOTANSWERED=No.\n",
                    {"outcome.txt:3: a [section] line, but this file holds KEY=text lines only: "
                     "the door tells the telnet side nothing for WRONGCODE, NOCODE, NOANSWER, "
                     "BUSY, NOTCALLED, NOTANSWERED and writes this line to bbs.log"},
                    {}},
        // one text longer than a line: that key alone is not told; its
        // first line counts, so a shorter second one does not help
        OutcomeCase{"a text of 80 characters",
                    "NOCODE=" + std::string(80, 'x') + "\nNOCODE=short\n" + everyOutcomeText(),
                    {"outcome.txt:1: NOCODE has 80 characters; one line holds at most 79: the "
                     "door tells the telnet side nothing for NOCODE and writes this line to "
                     "bbs.log"},
                    {}},
        // two texts too long: a finding each, at its own line
        OutcomeCase{"two texts too long",
                    "BUSY=" + std::string(90, 'b') + "\nVERIFIED=" + std::string(85, 'v') + "\n" +
                        everyOutcomeText(),
                    {"outcome.txt:2: VERIFIED has 85 characters; one line holds at most 79: the "
                     "door tells the telnet side nothing for VERIFIED and writes this line to "
                     "bbs.log",
                     "outcome.txt:1: BUSY has 90 characters; one line holds at most 79: the door "
                     "tells the telnet side nothing for BUSY and writes this line to bbs.log"},
                    {}},
        // keys absent, and a key in lower case, which the door does not take
        OutcomeCase{"keys absent",
                    "DIALING=Calling.\nVERIFIED=Verified.\nwrongcode=No.\nNOCODE=No.\n"
                    "NOANSWER=No.\nNOTCALLED=No.\n",
                    {"outcome.txt: has no line for WRONGCODE, BUSY, NOTANSWERED: the door tells "
                     "the telnet side nothing for them; " +
                     std::string(kShipped)},
                    {}},
        // one key absent
        OutcomeCase{"one key absent",
                    "DIALING=Calling.\nVERIFIED=Verified.\nWRONGCODE=No.\nNOCODE=No.\n"
                    "NOANSWER=No.\nBUSY=Busy.\nNOTCALLED=No.\n",
                    {"outcome.txt: has no line for NOTANSWERED: the door tells the telnet side "
                     "nothing for it; " +
                     std::string(kShipped)},
                    {}},
        // an empty text is the sysop's way to switch one off: a note only
        OutcomeCase{"texts switched off",
                    "DIALING=\nNOTANSWERED=\n" + everyOutcomeText(),
                    {},
                    {"outcome.txt: DIALING, NOTANSWERED are empty: the telnet side is told "
                     "nothing for them, as the sysop chose"}}));

// A folder at the name: the door reads no regular file there.
TEST(OutcomeFileAsNoFile, IsAFinding) {
    TestBoard board;
    ASSERT_EQ(mkdir((board.path() + "/outcome.txt").c_str(), 0755), 0);
    Findings findings;
    std::vector<std::string> notes;
    std::vector<std::string> checked;
    checkOutcomeFile(board.path(), findings, notes, checked);
    ASSERT_EQ(findings.size(), 1U);
    EXPECT_EQ(formatFinding(findings[0]), nothingAfterACallBack("is no regular file"));
    EXPECT_TRUE(checked.empty());
}

}  // namespace
}  // namespace boardcheck

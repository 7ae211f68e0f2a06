#include "host/session/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bbshost {
namespace {

// One step: text, or a cursor move when `row` is not 0.
struct Step {
    std::string text;
    int column = 0;
    int row = 0;
};

struct ShownCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> lastTwo;
};

void PrintTo(const ShownCase& row, std::ostream* out) {
    *out << row.name;
}

class LastShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(LastShown, KeepsWhatTheCallerCanRead) {
    ShownText shown;
    for (const Step& step : GetParam().steps) {
        if (step.row != 0) {
            shown.moveTo(step.column, step.row);
        } else {
            shown.text(step.text);
        }
    }
    EXPECT_EQ(shown.lastLines(2), GetParam().lastTwo);
}

const std::string kRule(80, '\xc4');

INSTANTIATE_TEST_SUITE_P(
    Table, LastShown,
    ::testing::Values(
        ShownCase{"Nothing", {}, {}},
        // the last line need not have ended
        ShownCase{"LinesAndAnOpenOne", {{"one\ntwo\nthr"}, {"ee"}}, {"two", "three"}},
        // the banner: a title and a name on row 2 join; its rules say nothing
        // and the 80th column ends a line
        ShownCase{"BannerThenMessage",
                  {{"\f"},
                   {"", 1, 1},
                   {kRule},
                   {"", 1, 2},
                   {"Ringcheck 1.00"},
                   {"", 69, 2},
                   {"PROBOARD BBS"},
                   {"", 1, 3},
                   {kRule},
                   {"Ringcheck textdata file missing. Press any key to continue.\n"}},
                  {"Ringcheck 1.00 PROBOARD BBS",
                   "Ringcheck textdata file missing. Press any key to continue."}},
        // a clear forgets the screen before it
        ShownCase{"ClearForgets", {{"old\n\f"}, {"new"}}, {"new"}},
        // a line of blanks over a message says nothing; blanks are trimmed
        ShownCase{"BlankLinesSkipped",
                  {{"  Wrong code.  \n"}, {"", 1, 8}, {std::string(79, ' ') + "\n"}},
                  {"Wrong code."}},
        // control characters never reach the log line; a carriage return
        // goes back to the row's start, as on the terminal
        ShownCase{"ControlsDropped", {{"a\x1b[2Jb\rc\n"}}, {"c[2Jb"}},
        // text past column 80 goes on the next screen line
        ShownCase{"WrapsAtColumn80",
                  {{"", 1, 4}, {std::string(150, 'x')}},
                  {std::string(80, 'x'), std::string(70, 'x')}},
        // text written again over a row replaces what it covers
        ShownCase{"RowWrittenOver",
                  {{"", 1, 2}, {std::string(60, 'a')}, {"", 1, 2}, {std::string(40, 'b')}},
                  {std::string(40, 'b') + std::string(20, 'a')}},
        // a wrong code's text erased, the prompt drawn again and a code
        // typed into its field: the screen as it stands, no repeats
        ShownCase{"ErasedAndRedrawn",
                  {{"", 1, 6},
                   {"Code: "},
                   {"  \b\b99\n"},
                   {"", 1, 8},
                   {"Wrong. Press any key. "},
                   {"", 1, 8},
                   {std::string(79, ' ') + "\n"},
                   {"", 1, 6},
                   {"Code: "},
                   {"  \b\b12"}},
                  {"Code: 12"}},
        // a backspace takes back what was typed
        ShownCase{"BackspaceErases", {{"Code: 12\b \b3"}}, {"Code: 13"}},
        // the bottom row's line end scrolls the rows up
        ShownCase{"ScrollsAtTheBottom", {{"", 1, 23}, {"one\ntwo\nthree\n"}}, {"two", "three"}},
        // a move off the screen stays at its edge
        ShownCase{"MoveKeptOnTheScreen", {{"", 200, 99}, {"x"}}, {"x"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bbshost

#include "host/check/text_file_check.h"

#include <gtest/gtest.h>

#include "host/check/test_board.h"
#include "module/file_access.h"

namespace boardcheck {
namespace {

using testing::allBlocks;

// The findings for `text` as the board's ZUNK.DAT, opened as the module
// opens it.
std::vector<std::string> check(const std::string& text) {
    const testing::TestBoard board;
    board.write("ZUNK.DAT", text);
    ringcheck::TextFile file;
    EXPECT_TRUE(file.open(ringcheck::platformFileAccess(), (board.path() + "/ZUNK.DAT").c_str()));
    Findings findings;
    checkTextFile(file, "ZUNK.DAT", findings);
    file.close();
    std::vector<std::string> lines;
    for (const Finding& finding : findings) {
        lines.push_back(formatFinding(finding));
    }
    return lines;
}

// `text` with the first occurrence of `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct TextCase {
    std::string name;
    std::string text;
    // The findings, in order; each must begin with its entry.
    std::vector<std::string> expected;
};

class TextFileCheck : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFileCheck, ReportsWhatTheModuleWouldDo) {
    const std::vector<std::string> found = check(GetParam().text);
    ASSERT_EQ(found.size(), GetParam().expected.size()) << ::testing::PrintToString(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].rfind(GetParam().expected[i], 0), 0u)
            << found[i] << "\nwanted: " << GetParam().expected[i];
    }
}

const std::string k100(100, 'x');
const std::string k78(78, 'y');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileCheck,
    ::testing::Values(
        // Every block present and closed: nothing to say.
        TextCase{"Clean", allBlocks(), {}},
        // The same file written on DOS reads the same.
        TextCase{"CrLf", replaced(allBlocks(), "\n", "\r\n"), {}},
        // A missing key is named, without a line.
        TextCase{
            "Missing", replaced(allBlocks(), "MSG05", "XSG05"), {"ZUNK.DAT: MSG05 is missing"}},
        // An empty file lacks every key.
        TextCase{"Empty", "", std::vector<std::string>(21, "ZUNK.DAT: MSG")},
        // The second block of a key is never shown; the lookup ignores case.
        TextCase{"Twice",
                 allBlocks() + "msg07 again\nnever\n*\n",
                 {"ZUNK.DAT:64: MSG07 again (first at line 19)"}},
        // A block without terminator runs on into the next key line.
        TextCase{
            "RunsOn",
            replaced(allBlocks(), "Text of MSG02\n*\n", "Text of MSG02\n"),
            {"ZUNK.DAT:6: block MSG02 (line 4) has no terminator line: it runs on into MSG03"}},
        // The last block may end at the end of the file.
        TextCase{"LastBlockAtEnd", allBlocks().substr(0, allBlocks().size() - 2), {}},
        // A body line that begins with a key, before the real key line, wins
        // the lookup and runs the first block on.
        TextCase{"BodyLineTakesKey",
                 replaced(allBlocks(), "Text of MSG02\n", "MSG21 is the code\n"),
                 {"ZUNK.DAT:5: block MSG02 (line 4) has no terminator line: it runs on into MSG21",
                  "ZUNK.DAT:61: MSG21 again (first at line 5)"}},
        // A long body line is shown in pieces; 78 characters are one piece
        // and the line end another, which shows the same.
        TextCase{"LongLine",
                 replaced(allBlocks(), "Text of MSG03\n", k100 + "\n" + k78 + "\n"),
                 {"ZUNK.DAT:8: line of 100 characters"}},
        // A key line of 78 characters gives its block an extra first line.
        TextCase{"LongKeyLine",
                 replaced(allBlocks(), "MSG04 comment", "MSG04" + k78.substr(5)),
                 {"ZUNK.DAT:10: key line of 78 characters"}},
        // Macros: no ">" loses the line end; unknown and lower-case letters
        // show nothing.  A lone "<" before the line end keeps the cursor on
        // the line, as prompts want: not reported.
        TextCase{
            "Macros",
            replaced(allBlocks(), "Text of MSG06\n", "a <N\nb <X> c\nd <v>\ne <\n"),
            {"ZUNK.DAT:17: macro without \">\"", "ZUNK.DAT:18: macro \"<X\" has an unknown letter",
             "ZUNK.DAT:19: macro \"<v\" has an unknown letter"}},
        // Lines outside blocks are never shown, so their macros do not matter.
        TextCase{"MacroOutsideBlock", "; <X broken\n" + allBlocks(), {}},
        // A macro cut by the 78-character split: each piece on its own.
        TextCase{"MacroCutBySplit",
                 replaced(allBlocks(), "Text of MSG08\n", std::string(77, 'z') + "<V>\n"),
                 {"ZUNK.DAT:23: \"<\" at the end of a piece of 78 characters",
                  "ZUNK.DAT:23: line of 80 characters"}},
        // A "<" as the file's last character, without line end, drops
        // nothing, like one right before a line end; it is no split.
        TextCase{"LoneOpenAtEndOfFile",
                 replaced(allBlocks(), "Text of MSG21\n*\n", "Text of MSG21 <"),
                 {}},
        // A "<" right before a NUL: the NUL is the finding, not a split.
        TextCase{"OpenBeforeNul",
                 replaced(allBlocks(), "Text of MSG09", std::string("Text <\0V>", 9)),
                 {"ZUNK.DAT:26: a NUL byte in a shown line"}},
        // A NUL ends the text of its piece.
        TextCase{"NulByte",
                 replaced(allBlocks(), "Text of MSG09", std::string("Te\0xt", 5)),
                 {"ZUNK.DAT:26: a NUL byte in a shown line"}},
        // A key on the very last line, without line end, is not found.
        TextCase{
            "KeyOnLastLine",
            replaced(allBlocks(), "MSG21 comment\nText of MSG21\n*\n", "MSG21"),
            {"ZUNK.DAT: MSG21 is missing: nothing is shown where the dialogue uses it (a key on "
             "the last line"}},
        // The same when the last line's CR is the 78th character of its
        // piece: looking behind it for an LF meets the end of the file.
        TextCase{
            "KeyOnLastLineCrEndsPiece",
            replaced(allBlocks(), "MSG21 comment\nText of MSG21\n*\n",
                     "MSG21" + std::string(72, 'c') + "\r"),
            {"ZUNK.DAT: MSG21 is missing: nothing is shown where the dialogue uses it (a key on "
             "the last line"}},
        // A second piece that begins with "*" ends the block.
        TextCase{"TerminatorInSecondPiece",
                 replaced(allBlocks(), "Text of MSG03\n*\n", k78 + "*\n"),
                 {"ZUNK.DAT:8: line of 79 characters"}},
        // A second piece that begins with a key is a key line: the block
        // before runs on into it, and the real key line comes too late.
        TextCase{
            "KeyInSecondPiece",
            replaced(allBlocks(), "Text of MSG02\n", k78 + "MSG09 x\n"),
            {"ZUNK.DAT:5: block MSG02 (line 4) has no terminator line: it runs on into MSG09",
             "ZUNK.DAT:5: line of 85 characters", "ZUNK.DAT:25: MSG09 again (first at line 5)"}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace boardcheck

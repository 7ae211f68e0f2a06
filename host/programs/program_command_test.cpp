#include "host/programs/program_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "host/testing/fakes.h"

namespace bbshost {
namespace {

struct CommandCase {
    const char* data;
    std::vector<std::string> words;
    const char* codes;
};

class MenuCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MenuCommand, SplitsAsTheProgramWillSeeIt) {
    std::string codes;
    EXPECT_EQ(splitMenuCommand(GetParam().data, 2, 2400, &codes), GetParam().words);
    EXPECT_EQ(codes, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuCommand,
                         ::testing::Values(
                             // the dialer's command: codes off, *P and *B replaced
                             CommandCase{"*N*H*Q*W*Y*Szunkx.exe *P *B 5551234 15 ATZ",
                                         {"zunkx.exe", "2", "2400", "5551234", "15", "ATZ"},
                                         "*N*H*Q*W*Y*S"},
                             // blanks and tabs in any number split; nothing is quoted
                             CommandCase{"prog \t a  'b c'", {"prog", "a", "'b", "c'"}, ""},
                             // shell characters are plain characters of one word
                             CommandCase{"*Nprog 555;rm$(x)|y", {"prog", "555;rm$(x)|y"}, "*N"},
                             // "*" and a non-letter is not an option code
                             CommandCase{"*1prog", {"*1prog"}, ""},
                             // *P and *B inside a word too
                             CommandCase{"prog port*P", {"prog", "port2"}, ""},
                             // nothing left to run
                             CommandCase{"*N*H", {}, "*N*H"}, CommandCase{"", {}, ""}));

// The file found, or the fault's text after "no: ".
std::string found(const Result<std::string>& program) {
    return program ? *program : "no: " + program.fault().text;
}

TEST(FindProgram, SearchesTheFoldersInOrderAndDropsADosExtension) {
    testing::FakeProbe probe;
    probe.executables = {"/bin2/zunkx", "/host/zunkx", "/path/tool.exe"};
    const std::vector<std::string> folders = {"/board", "/host", "/bin2", "/path"};
    // The board has none; the bbs-host folder comes before PATH.
    EXPECT_EQ(found(findProgram("zunkx.exe", folders, probe)), "/host/zunkx");
    // A file that really has the extension wins in its folder.
    EXPECT_EQ(found(findProgram("tool.exe", folders, probe)), "/path/tool.exe");
    EXPECT_EQ(found(findProgram("missing", folders, probe)), "no: not found");
    // A path is not searched for.
    EXPECT_EQ(found(findProgram("../bin2/zunkx", folders, probe)), "no: not found");
    EXPECT_EQ(found(findProgram("/bin2/zunkx.exe", folders, probe)), "/bin2/zunkx");
}

struct CaseCase {
    const char* asked;
    std::set<std::string> executables;
    std::set<std::string> others;  // not executable
    std::optional<std::string> found;
    const char* refusal;
};

class FindProgramCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(FindProgramCase, IgnoresLetterCaseAsDosDid) {
    testing::FakeProbe probe;
    probe.executables = GetParam().executables;
    probe.others = GetParam().others;
    const Result<std::string> program = findProgram(GetParam().asked, {"/board", "/host"}, probe);
    EXPECT_EQ(program ? std::optional<std::string>(*program) : std::nullopt, GetParam().found);
    // The table's refusal is the ambiguity's; a plain "not found" has none.
    const std::string refusal = program ? std::string() : program.fault().text;
    EXPECT_EQ(refusal == kProgramNotFound ? std::string() : refusal, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindProgramCase,
    ::testing::Values(
        // the module started as "ZUNK" asks for "ZUNKx.exe"
        CaseCase{"ZUNKx.exe", {"/host/zunkx"}, {}, "/host/zunkx", ""},
        // the whole DOS name in other case beats the name without ".exe"
        CaseCase{"ZUNKX.EXE", {"/host/zunkx", "/host/zunkx.exe"}, {}, "/host/zunkx.exe", ""},
        // exact names before names in other case, in each folder
        CaseCase{"Tool", {"/board/tool", "/board/Tool"}, {}, "/board/Tool", ""},
        // an earlier folder's name in other case beats a later exact one
        CaseCase{"TOOL", {"/board/tool", "/host/TOOL"}, {}, "/board/tool", ""},
        // a file that cannot be executed does not count
        CaseCase{"TOOL", {"/host/tool"}, {"/board/Tool"}, "/host/tool", ""},
        // two that fit and none exact: none runs, and the search stops there
        CaseCase{"TOOL",
                 {"/board/tool", "/board/Tool", "/host/TOOL"},
                 {},
                 std::nullopt,
                 "in /board/ 2 files are TOOL in other letter case (/board/Tool, /board/tool)"},
        // a path is looked up in its own folder only
        CaseCase{"/host/ZUNKX.exe", {"/host/zunkx", "/board/zunkx"}, {}, "/host/zunkx", ""},
        CaseCase{"missing", {"/host/tool"}, {}, std::nullopt, ""}));

TEST(FindProgram, SplitsPath) {
    EXPECT_EQ(splitSearchPath("/a::/b"), (std::vector<std::string>{"/a", ".", "/b"}));
    EXPECT_EQ(splitSearchPath(""), (std::vector<std::string>{"."}));
}

}  // namespace
}  // namespace bbshost

// Bad board input, row by row: what the board checker says about it, and
// what a real session (bbs-host running zunk.so) does with it.  Every row
// must end with a clear message or a clean end of the session, and nothing
// lost: users.ini stays whole, and untouched where the host refuses to
// start.  The 100 MB text data file is made sparse in the test's folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/board/board_error.h"
#include "host/board/users_file.h"
#include "host/check/board_check.h"
#include "tests/support/demo_board.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace faults {

using namespace test_support;
namespace {

constexpr double kStep = 60;
constexpr double kEnd = 60;

struct Step {
    std::string shown;
    std::string keys;
};

// The refusal path of the demo texts: no call-back, no note, hang up.
const std::vector<Step> kRefusal = {{"call you back now? [Y/N]", "n"},
                                    {"leave a note for the sysop? [Y/N]", "n"},
                                    {"Press any key to hang up", "x"}};
// The banner shows the board's name upper-cased.
const std::vector<Step> kBannerOnly = {{"RINGCHECK DEMO BBS", ""}};

struct Expect {
    std::string finding;      // a line the checker must report ("" for none)
    std::vector<Step> steps;  // the session, as the caller sees it
    bool hangUpAfterSteps;    // SIGHUP once the steps are done
    int exitCode;
    bool usersUntouched;        // the host refused to start: users.ini byte for byte
    std::string notShown = "";  // text that must never reach the screen
};

struct Row {
    const char* name;
    std::function<Expect(DemoBoard&)> prepare;
};

int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines;
}

std::string appendToSettings(DemoBoard& b, const std::string& line) {
    const std::string text = readFile(b.file("settings.ini"));
    writeFile(b.file("settings.ini"), text + line);
    return "settings.ini:" + std::to_string(lineCount(text) + 1) + ": ";
}

std::string problem(bbshost::BoardProblem p) {
    return bbshost::boardProblemText(p);
}

const Row kRows[] = {
    // No text data file: the module says so and ends quietly.
    {"MissingTextFile",
     [](DemoBoard& b) {
         ::unlink(b.file("zunk.dat").c_str());
         return Expect{"ZUNK.DAT: the text data file is not in the board folder",
                       {{"Ringcheck textdata file missing. Press any key to continue.", "x"}},
                       false,
                       0,
                       false};
     }},
    // An empty one: every block missing; the dialogue shows no texts but runs.
    {"EmptyTextFile",
     [](DemoBoard& b) {
         writeFile(b.file("zunk.dat"), "");
         return Expect{"zunk.dat: MSG15 is missing", kBannerOnly, true, 10, false};
     }},
    // Binary bytes, NULs and control characters among them.
    {"BinaryTextFile",
     [](DemoBoard& b) {
         std::string bytes(65536, '\0');
         unsigned state = 12345;
         for (char& c : bytes) {
             state = state * 1103515245 + 12345;
             c = static_cast<char>(state >> 16);
         }
         writeFile(b.file("zunk.dat"), bytes);
         return Expect{"zunk.dat: MSG01 is missing", kBannerOnly, true, 10, false};
     }},
    // 100 MB: the demo's blocks, then a sparse run of NULs ending in one line end.
    {"HugeTextFile",
     [](DemoBoard& b) {
         const std::string demo = readFile(b.file("zunk.dat"));
         const off_t size = 100L * 1024 * 1024;
         const int fd = ::open(b.file("zunk.dat").c_str(), O_WRONLY);
         const bool made = fd >= 0 && ::pwrite(fd, "\n", 1, size - 1) == 1;
         if (fd >= 0) {
             ::close(fd);
         }
         EXPECT_TRUE(made);
         return Expect{"zunk.dat:" + std::to_string(lineCount(demo) + 1) + ": line of " +
                           std::to_string(size - static_cast<off_t>(demo.size()) - 1) +
                           " characters",
                       kRefusal, false, 10, false};
     }},
    // A line of 10,000 characters in the first question's block.
    {"LongLine",
     [](DemoBoard& b) {
         std::string text = readFile(b.file("zunk.dat"));
         const std::size_t body = text.find('\n', text.find("MSG15")) + 1;
         text.insert(body, std::string(10000, 'x') + "\n");
         writeFile(b.file("zunk.dat"), text);
         return Expect{"zunk.dat:" + std::to_string(lineCount(text.substr(0, body)) + 1) +
                           ": line of 10000 characters",
                       kRefusal, false, 10, false};
     }},
    // A key given twice in settings.ini: the host names the line and
    // refuses to start.
    {"DuplicateSetting",
     [](DemoBoard& b) {
         const std::string where = appendToSettings(b, "DELAY=7\n");
         const std::string text = where + problem(bbshost::BoardProblem::kDuplicateKey);
         return Expect{text, {{text, ""}}, false, 2, true};
     }},
    // A settings.ini line without "=": refused the same way.
    {"SettingWithoutEquals",
     [](DemoBoard& b) {
         const std::string where = appendToSettings(b, "MODEMRES ATZ\n");
         const std::string text = where + problem(bbshost::BoardProblem::kNoEquals);
         return Expect{text, {{text, ""}}, false, 2, true};
     }},
    // A NUL byte inside a settings.ini value: refused the same way.
    {"NulInSettings",
     [](DemoBoard& b) {
         const std::string where = appendToSettings(b, std::string("BBSNAME2=a\0b\n", 13));
         const std::string text = where + problem(bbshost::BoardProblem::kControlCharacter);
         return Expect{text, {{text, ""}}, false, 2, true};
     }},
    // users.ini without the caller's record.
    {"NoCallerRecord",
     [](DemoBoard& b) {
         std::string text = readFile(b.file("users.ini"));
         text.erase(text.find("[user 1]"));
         writeFile(b.file("users.ini"), text);
         return Expect{"",
                       {{"users.ini: " + problem(bbshost::BoardProblem::kNoSuchRecord), ""}},
                       false,
                       2,
                       true};
     }},
    // A board name far longer than its 34 characters: cut, and the run goes on.
    {"SettingFarTooLong",
     [](DemoBoard& b) {
         b.setSetting("BBSNAME", std::string(500, 'b'));
         return Expect{
             "BBSNAME is 500 characters, longer than its 34: the module would cut "
             "it to 34",
             {{std::string(34, 'B'), ""}, kRefusal[0], kRefusal[1], kRefusal[2]},
             false,
             10,
             false,
             std::string(35, 'B')};
     }},
    // A voice number far longer than the record's 79 characters.
    {"NumberFarTooLong",
     [](DemoBoard& b) {
         std::string text = readFile(b.file("users.ini"));
         const std::size_t at = text.find("voice=555-0101");
         text.insert(at + 6, std::string(500, '5'));
         writeFile(b.file("users.ini"), text);
         const std::string where =
             "users.ini:" + std::to_string(lineCount(text.substr(0, at)) + 1) + ": ";
         const std::string message = where + problem(bbshost::BoardProblem::kValueTooLong);
         return Expect{message, {{message, ""}}, false, 2, true};
     }},
};

// Test names show the row's name, not its bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class BadBoardInput : public ::testing::TestWithParam<Row> {};

TEST_P(BadBoardInput, IsReportedClearlyAndLosesNothing) {
    DemoBoard board;
    const Expect expect = GetParam().prepare(board);
    const std::string usersBefore = readFile(board.file("users.ini"));

    std::ostringstream report;
    const int checked = boardcheck::checkBoard(board.path(), nullptr, nullptr, report);
    if (!expect.finding.empty()) {
        EXPECT_EQ(checked, 1);
        EXPECT_NE(report.str().find(expect.finding), std::string::npos) << report.str();
    }

    PtyProgram host;
    ASSERT_TRUE(host.start(board.hostCommand(), {"FOSSIL_PORT0=" + board.dir().file("modem")}))
        << host.error();
    for (const Step& step : expect.steps) {
        ASSERT_TRUE(host.expect(step.shown, kStep)) << "never shown: " << step.shown << "\n---\n"
                                                    << host.transcript().substr(0, 4000);
        if (!step.keys.empty()) {
            ASSERT_TRUE(host.send(step.keys));
        }
    }
    if (expect.hangUpAfterSteps) {
        ASSERT_EQ(::kill(host.pid(), SIGHUP), 0);
    }
    const Ended ended = host.wait(kEnd);
    ASSERT_TRUE(ended.finished) << "bbs-host did not end";
    EXPECT_EQ(ended.exitCode, expect.exitCode) << "signal " << ended.signal;
    if (!expect.notShown.empty()) {
        EXPECT_EQ(host.transcript().find(expect.notShown), std::string::npos);
    }

    const std::string usersAfter = readFile(board.file("users.ini"));
    if (expect.usersUntouched) {
        EXPECT_EQ(usersAfter, usersBefore);
    } else {
        bbshost::UsersFile users;
        EXPECT_TRUE(bbshost::parseUsers(usersAfter, "users.ini", users));
        EXPECT_NE(board.callerRecord().find("location=Springfield\n"), std::string::npos);
        EXPECT_NE(usersAfter.find("location=The back room\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadBoardInput, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace faults

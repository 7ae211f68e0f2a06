#include "host/check/board_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "host/check/test_board.h"
#include "host/dropfiles/testing/sample_door_sys.h"

namespace boardcheck {
namespace {

using testing::allBlocks;
using testing::TestBoard;

// Both numbers: one alone is a note of its own.
const char* const kUsers =
    "[user 0]\nname=John Smith\nlevel=10\nflags=A\nvoice=555-1234\ndata=555-4321\n";

// gtest builds a new fixture for each test, so the files are written anew and a test may change
// them freely.
class BoardCheck : public ::testing::Test {
  protected:
    // TESTFLAGS must be set, since an empty one is a finding in itself. DELAY=20 is enough because
    // no speed is given: 12 s of rings and 3 s of training need 15.
    BoardCheck() {
        board.write("zunk.dat", allBlocks());
        board.write("settings.ini", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n");
        board.write("users.ini", kUsers);
    }

    // Gives the exit value and replaces `report`, so that one test can check several times. Null
    // leaves the module's default name in place.
    int check(std::string& report, const char* module = nullptr, const char* arg = nullptr) {
        std::ostringstream out;
        const int status = checkBoard(board.path(), module, arg, out);
        report = out.str();
        return status;
    }

    TestBoard board;
};

// What the fixture's board has checked: a clean result says what it read.
const std::string kCheckedTextFile =
    "checked: the text data file zunk.dat: every message block as the module looks it up\n";
const std::string kCheckedUsers =
    "checked: users.ini: 1 caller, each number screened and measured as the module would dial "
    "it\n";
std::string checkedSettings(int delay) {
    return "checked: settings.ini: set [zunk] as the module reads it, DELAY " +
           std::to_string(delay) + " s judged at 2400 bps (the speed is not known)\n";
}

TEST_F(BoardCheck, CleanBoardGivesZeroAndSaysWhatWasChecked) {
    std::string report;
    EXPECT_EQ(check(report), 0) << report;
    EXPECT_EQ(report, kCheckedTextFile + checkedSettings(20) + kCheckedUsers + "board " +
                          board.path() + ": no findings\n");
}

// With the module's folders and a door's drop file, those are named too.
TEST_F(BoardCheck, ADoorsCheckNamesTheModuleTheDropFileAndTheModem) {
    board.write("settings.ini",
                "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n[bbs-host]\nDIALOUTSPEED=2400\n"
                "DIALOUTDEVICE=/dev/null\n");
    board.write("DOOR.SYS",
                bbshost::door::testing::joinDoorSys(bbshost::door::testing::sampleDoorSysLines()));
    const DoorOptions door{board.path() + "/DOOR.SYS", std::nullopt, std::nullopt};
    const std::vector<std::string> folders = {ZUNK_MODULE_DIR};
    std::ostringstream out;
    EXPECT_EQ(checkBoard(board.path(), nullptr, nullptr, out, &door, &folders), 1);
    const std::string report = out.str();
    for (const std::string& line :
         {std::string("checked: the module ") + ZUNK_MODULE_DIR + "/zunk.so: it loads",
          "checked: the drop file " + board.path() + "/DOOR.SYS, the caller's numbers screened",
          std::string("checked: the dial-out modem on FOSSIL port 1 at 2400 bps: /dev/null\n"),
          checkedSettings(20).substr(0, 50)}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin:\n" << report;
    }
}

TEST_F(BoardCheck, FindsTheTextFileInAnyCaseAndByItsArgument) {
    std::string report;
    // "ZUNK.DAT" is found as zunk.dat; another name comes from the argument.
    std::filesystem::rename(board.path() + "/zunk.dat", board.path() + "/Other.Txt");
    EXPECT_EQ(check(report, "zunk", "OTHER.TXT"), 0) << report;
    // The same folder under the default name: zunk.dat was renamed away, so now it fails.
    EXPECT_EQ(check(report), 1);
    EXPECT_NE(report.find("ZUNK.DAT: the text data file is not in the board folder"),
              std::string::npos)
        << report;
}

TEST_F(BoardCheck, AFolderOfTheExactNameHidesTheFileInOtherCase) {
    // The module opens "ZUNK.DAT", finds a folder, and stops there.
    std::filesystem::create_directory(board.path() + "/ZUNK.DAT");
    std::string report;
    EXPECT_EQ(check(report), 1);
    EXPECT_NE(report.find("ZUNK.DAT: the text data file is not in the board folder"),
              std::string::npos)
        << report;
}

TEST_F(BoardCheck, ReportsEachFindingWithFileAndLineThenTheCount) {
    board.write("zunk.dat", allBlocks() + "MSG03 again\n*\n");
    board.write("settings.ini", "[zunk]\nDELAY=20\nTESTFLAGS=A9\nATMPTFLAGS=W\n");
    std::string report;
    EXPECT_EQ(check(report), 1);
    EXPECT_EQ(report,
              "zunk.dat:64: MSG03 again (first at line 7): the module shows only the first, never "
              "this one\n"
              "settings.ini:3: TESTFLAGS holds \"9\", which is no flag character (names no flag: "
              "the module counts it as never held); flags are A to Z and 1 to 6\n" +
                  kCheckedTextFile + checkedSettings(20) + kCheckedUsers + "board " + board.path() +
                  ": 2 findings\n");
}

// The Mystic board of a sysop who mistyped READBACK: each fault once, at
// its line, with the key that was meant, and a byte that could act on a
// terminal written out.
TEST_F(BoardCheck, NamesEveryFaultOfTheHostsSetOnceAtItsLine) {
    board.write("settings.ini",
                "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n[bbs-host]\nREADBAK=no\n"
                "GRANTSECOND=60\nREAD\xc2\x9b"
                "BACK=no\n");
    std::string report;
    EXPECT_EQ(check(report), 1);
    EXPECT_NE(report.find("settings.ini:6: [bbs-host] READBAK is no key bbs-host reads (the "
                          "nearest is READBACK); bbs-host refuses the board\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("settings.ini:7: [bbs-host] GRANTSECOND is no key bbs-host reads (the "
                          "nearest is GRANTSECONDS); bbs-host refuses the board\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("settings.ini:8: [bbs-host] READ\\xC2\\x9BBACK is no key"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("\xc2\x9b"), std::string::npos) << report;
}

TEST_F(BoardCheck, UsesTheHostsParsersForItsFiles) {
    std::string report;
    // The host refuses these files; the checker says where, as the host would.
    board.write("settings.ini", "[zunk]\nDELAY=20\ndelay=30\n");
    board.write("users.ini", "[user 0]\nname=A\nflags=A7\n");
    EXPECT_EQ(check(report), 1);
    EXPECT_NE(report.find("settings.ini:3: "), std::string::npos) << report;
    EXPECT_NE(report.find("users.ini:3: "), std::string::npos) << report;
}

TEST_F(BoardCheck, MeasuresTheDialerCommandForEveryNumberOfEveryUser) {
    // 56 + 23 = 79 characters fit; 24 digits do not.  The data number is
    // longer but loses its NETNUMBER prefix first.
    board.write("settings.ini", "[zunk]\nNETNUMBER=00\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n");
    board.write("users.ini", "[user 0]\nname=A\nvoice=" + std::string(23, '1') +
                                 "\n[user 4]\nname=B\nvoice=" + std::string(24, '2') +
                                 "\ndata=00-" + std::string(23, '3') + "\n");
    std::string report;
    EXPECT_EQ(check(report), 1);
    EXPECT_EQ(report,
              "users.ini:6: user 4: the dialer command for the voice number would be 80 "
              "characters; the module has room for 79 and would not dial\n"
              "note: 1 caller has one number only (user 0 (A) no data): the module offers the "
              "other as an empty choice (MSG02 or MSG03) and sends back the caller who chooses "
              "it\n" +
                  kCheckedTextFile + checkedSettings(20) +
                  "checked: users.ini: 2 callers, each number screened and measured as the module "
                  "would dial it\n"
                  "board " +
                  board.path() + ": 1 finding\n");
    // A longer module name makes the command longer.
    EXPECT_EQ(check(report, "zunkzunk"), 1);
    EXPECT_NE(report.find("user 0: the dialer command for the voice number would be 83"),
              std::string::npos)
        << report;
}

TEST_F(BoardCheck, MissingFilesAndLongNamesAreFindings) {
    std::string report;
    // This name has 20 characters, one more than the module takes.
    EXPECT_EQ(check(report, "zunk", "TWENTY-CHARACTERS.TX"), 1);
    EXPECT_NE(report.find("TWENTY-CHARACTERS.TX: the module takes text data file names of at "
                          "most 19"),
              std::string::npos)
        << report;
    // No settings.ini: every setting takes its default, so the module
    // does nothing at all, and the checker says so.
    std::filesystem::remove(board.path() + "/settings.ini");
    std::filesystem::remove(board.path() + "/users.ini");
    EXPECT_EQ(check(report), 1);
    EXPECT_NE(report.find("users.ini: is missing"), std::string::npos) << report;
    EXPECT_NE(report.find("settings.ini: is missing: the module reads every setting by its "
                          "default, and does nothing for any caller (TESTFLAGS empty)\n"),
              std::string::npos)
        << report;
    // The checks of the settings still run on the defaults when the file is missing, so TESTFLAGS
    // gets a finding of its own, without a line number.
    EXPECT_NE(report.find("settings.ini: TESTFLAGS is not set (no settings.ini): "),
              std::string::npos)
        << report;
}

// Skips instead of failing where the demo folder is not there.
TEST(DemoBoard, ChecksClean) {
    const std::string demo = RINGCHECK_DEMO_BOARD;
    if (!std::filesystem::is_directory(demo)) {
        GTEST_SKIP() << "no demo board at " << demo;
    }
    std::ostringstream report;
    EXPECT_EQ(checkBoard(demo, nullptr, nullptr, report), 0) << report.str();
}

}  // namespace
}  // namespace boardcheck

namespace boardcheck {
namespace {

// DELAY as the dialer will use it, at the speed it will really set.
struct DelayCase {
    const char* name;
    const char* settings;
    std::optional<long> speed;  // --speed
    const char* checked;        // the settings' checked: line after "DELAY "
    const char* finding;        // the one finding, or null
};

void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayJudged : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayJudged, AsTheDialerUsesItAtTheSpeedItSets) {
    const DelayCase& c = GetParam();
    testing::TestBoard board;
    board.write("zunk.dat", testing::allBlocks());
    board.write("settings.ini", c.settings);
    board.write("users.ini", kUsers);
    std::vector<std::string> checked;
    const Findings findings = findBoardProblems(board.path(), nullptr, nullptr, nullptr, nullptr,
                                                nullptr, c.speed, &checked);
    std::vector<std::string> lines;
    for (const Finding& finding : findings) {
        lines.push_back(formatFinding(finding));
    }
    EXPECT_EQ(lines, c.finding == nullptr ? std::vector<std::string>{}
                                          : std::vector<std::string>{c.finding});
    EXPECT_NE(std::find(checked.begin(), checked.end(),
                        std::string("settings.ini: set [zunk] as the module reads it, DELAY ") +
                            c.checked),
              checked.end())
        << ::testing::PrintToString(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DelayJudged,
    ::testing::Values(
        // 0 is no "wait for ever": the dialer waits 60 s
        DelayCase{"Zero", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=0\n", std::nullopt,
                  "0 s (the dialer waits 60 s for it) judged at 2400 bps (the speed is not known)",
                  nullptr},
        // below 0 alike
        DelayCase{"Negative", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=-5\n", std::nullopt,
                  "-5 s (the dialer waits 60 s for it) judged at 2400 bps (the speed is not "
                  "known)",
                  nullptr},
        // past the dialer's bound it is held there
        DelayCase{"PastTheBound", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=9999\n", 2400,
                  "9999 s (the dialer waits 3276 s for it) judged at 2400 bps", nullptr},
        // a speed the dialer does not know is set as 2400 and judged so
        DelayCase{"UnknownDialOutSpeed",
                  "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n[bbs-host]\nDIALOUTSPEED=28800\n",
                  std::nullopt, "20 s judged at 2400 bps (the dialer sets 2400 for 28800)",
                  nullptr},
        // --speed alike: at 14400 20 s would be too short, at 2400 it is not
        DelayCase{"UnknownGivenSpeed", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n", 14400,
                  "20 s judged at 2400 bps (the dialer sets 2400 for 14400)", nullptr},
        // a speed the dialer sets is judged as it is
        DelayCase{"KnownSpeed", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=15\n", 9600,
                  "15 s judged at 9600 bps",
                  "settings.ini:4: DELAY is 15 s, less than a call-back takes to connect: 12 s of "
                  "rings for a caller who answers on the third, 5 s to type ATA and Enter, and 5 "
                  "s for the modems to train at 9600 bps; the dialer gives up on a caller who is "
                  "answering (set DELAY to 22 or more)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardcheck

namespace boardcheck {
namespace {

// What makes a folder a board: any one of settings.ini, users.ini and the
// text data file; a folder with none of them gets the one finding.
struct FolderCase {
    const char* name;
    std::vector<const char*> files;  // written empty
    const char* arg;                 // the text data file, or null
    bool board;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(BoardFolders, NoneOfTheBoardsFilesIsNoBoard) {
    const FolderCase& c = GetParam();
    testing::TestBoard folder;
    for (const char* file : c.files) {
        folder.write(file, "");
    }
    std::ostringstream out;
    const int status = checkBoard(folder.path(), nullptr, c.arg, out);
    const std::string noBoard = folder.path() +
                                ": holds no board: none of settings.ini, users.ini or " +
                                (c.arg != nullptr ? c.arg : "ZUNK.DAT") +
                                " is there; bbs-host refuses to serve a caller from it\n";
    if (c.board) {
        EXPECT_EQ(out.str().find("holds no board"), std::string::npos) << out.str();
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out.str(), noBoard + "board " + folder.path() + ": 1 finding\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BoardFolders,
                         ::testing::Values(
                             // the node folder a package starts the door in: its drop file only
                             FolderCase{"NodeFolder", {"DOOR.SYS"}, nullptr, false},
                             // an empty folder
                             FolderCase{"Empty", {}, nullptr, false},
                             // the text data file named by ARG is looked for, not ZUNK.DAT
                             FolderCase{"OtherTextFileMissing", {"ZUNK.DAT"}, "OTHER.DAT", false},
                             // settings alone make a board (users.ini is then the finding)
                             FolderCase{"SettingsOnly", {"settings.ini"}, nullptr, true},
                             // the caller records alone
                             FolderCase{"UsersOnly", {"users.ini"}, nullptr, true},
                             // the text data file in other letter case, as the module finds it
                             FolderCase{"TextFileInOtherCase", {"zunk.dat"}, nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardcheck

#include "host/check/door_check.h"

#include <gtest/gtest.h>

#include "host/check/board_check.h"
#include "host/check/test_board.h"
#include "host/door/testing/sample_door_sys.h"

namespace boardcheck {
namespace {

using bbshost::door::testing::joinDoorSys;
using bbshost::door::testing::sampleDoorSysLines;
using testing::allBlocks;
using testing::TestBoard;

// A door's board as the checker sees it, and the findings it must give.
struct DoorCase {
    const char* what;
    std::string zunkSet;  // lines of [zunk]
    std::string hostSet;  // lines of [bbs-host]; a dial-out line unless changed
    std::vector<std::string> doorSys = sampleDoorSysLines();
    std::optional<long> speed;
    std::vector<std::string> findings;  // after "FILE:LINE: ", in order
};

void PrintTo(const DoorCase& c, std::ostream* out) {
    *out << c.what;
}

const char* const kDialOut = "DIALOUTPORT=1\nDIALOUTSPEED=2400\n";
// The gates of a board that does something: a test flag and an attempt flag.
const std::string kGates = "TESTFLAGS=V\nATMPTFLAGS=W\n";

std::vector<std::string> withLine(int number, const std::string& text) {
    std::vector<std::string> lines = sampleDoorSysLines();
    lines[static_cast<size_t>(number - 1)] = text;
    return lines;
}

class DoorFindings : public ::testing::TestWithParam<DoorCase> {};

TEST_P(DoorFindings, SayWhatTheBbsWouldNotTakeBack) {
    const DoorCase& c = GetParam();
    TestBoard board;
    board.write("zunk.dat", allBlocks());
    board.write("settings.ini", "[zunk]\n" + c.zunkSet + "[bbs-host]\n" + c.hostSet);
    board.write("DOOR.SYS", joinDoorSys(c.doorSys));
    DoorOptions door{board.path() + "/DOOR.SYS", std::nullopt, c.speed};
    std::vector<std::string> texts;
    for (const Finding& finding : findBoardProblems(board.path(), nullptr, nullptr, &door)) {
        texts.push_back(formatFinding(finding));
    }
    std::vector<std::string> expected;
    for (const std::string& finding : c.findings) {
        expected.push_back(finding[0] == ':' ? board.path() + "/DOOR.SYS" + finding : finding);
    }
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoorFindings,
    ::testing::Values(
        // a clean door: no users.ini wanted
        DoorCase{"clean",
                 "SETLEVEL=50\nSETFLAGS=V\nATMPTFLAGS=W\nTESTFLAGS=V\n",
                 kDialOut,
                 sampleDoorSysLines(),
                 {},
                 {}},
        // the BBS keeps its sysop levels to itself
        DoorCase{"SETLEVEL 90",
                 "SETLEVEL=90\n" + kGates,
                 kDialOut,
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:2: SETLEVEL 90 is 90 or more: the BBS takes a level back from "
                  "DOOR.SYS only below 90 (its sysop level), so it would keep the caller's old "
                  "level"}},
        // a negative level is a large one to the module
        DoorCase{"SETLEVEL -1",
                 "SETLEVEL=-1\n" + kGates,
                 kDialOut,
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:2: SETLEVEL -1 is 90 or more: the BBS takes a level back from "
                  "DOOR.SYS only below 90 (its sysop level), so it would keep the caller's old "
                  "level"}},
        // flags 1-6 have no column on line 23
        DoorCase{"flags 1-6",
                 "SETFLAGS=V3\nATMPTFLAGS=1\nTESTFLAGS=V\n",
                 kDialOut,
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:2: SETFLAGS holds flag 3: DOOR.SYS line 23 has columns for the "
                  "flags A to Z only, so the BBS never sees it granted",
                  "settings.ini:3: ATMPTFLAGS holds flag 1: DOOR.SYS line 23 has columns for the "
                  "flags A to Z only, so the attempt mark is lost when the door ends and the "
                  "attempt gate never stops an unfinished call-back"}},
        // no dial-out line at all
        DoorCase{"no dial-out line",
                 kGates,
                 "",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini: no dial-out line (neither --speed nor [bbs-host] DIALOUTSPEED): "
                  "the module would tell every caller \"Local operation not possible\""}},
        // the command line's speed counts
        DoorCase{"speed on the command line", kGates, "", sampleDoorSysLines(), 2400, {}},
        // half a line
        DoorCase{"port without speed",
                 kGates,
                 "DIALOUTPORT=2\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini: the dial-out modem on port 2 has no speed: give --speed BPS or "
                  "[bbs-host] DIALOUTSPEED: the door would not start"}},
        // a speed the dialer sets as 2400; a modem that trains at 14400
        // also needs more than the default DELAY of 15 s
        DoorCase{"unknown speed",
                 kGates,
                 "DIALOUTSPEED=14400\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini: DELAY is 15 s, less than a call-back takes to connect: 12 s of "
                  "rings for a caller who answers on the third, and 6 s for the modems to train "
                  "at 14400 bps; the dialer gives up on a caller who is answering (set DELAY to "
                  "18 or more)",
                  "settings.ini:5: the dial-out speed 14400 is none the dialer knows (300, 1200, "
                  "2400, 4800, 9600, 19200): it would set 2400"}},
        // a grant command the door would refuse
        DoorCase{"grant without a path",
                 kGates,
                 std::string(kDialOut) + "GRANT=grant-access %U\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:7: GRANT program \"grant-access\" is not a path from \"/\" (the "
                  "door does not search PATH): the door would not start"}},
        // a caller the module cannot call back
        DoorCase{"no voice number",
                 kGates,
                 kDialOut,
                 withLine(12, ""),
                 {},
                 {":12: the caller has no voice number: choosing it, the module would say it "
                  "cannot be dialled"}},
        DoorCase{"forbidden data number",
                 "NONUMBERS=900\n" + kGates,
                 kDialOut,
                 withLine(13, "900-1234"),
                 {},
                 {":13: the caller's data number \"900-1234\" begins with a NONUMBERS prefix: "
                  "the module would not call it"}},
        // a drop file the door would refuse
        DoorCase{"unusable drop file",
                 kGates,
                 kDialOut,
                 withLine(15, "sysop"),
                 {},
                 {":15: the security level \"sysop\" is not a whole number from 0 to 65535: the "
                  "door would refuse to start and leave the file as it is"}}));

}  // namespace
}  // namespace boardcheck

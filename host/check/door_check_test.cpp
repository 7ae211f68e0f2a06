#include "host/check/door_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/check/board_check.h"
#include "host/check/test_board.h"
#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/testing/package_samples.h"
#include "host/dropfiles/testing/sample_door_sys.h"

namespace boardcheck {
namespace {

using bbshost::door::testing::joinDoorSys;
using bbshost::door::testing::sampleDoorSysLines;
using testing::allBlocks;
using testing::everyOutcomeText;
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

// The dial-out modem of kDialOut (FOSSIL_PORT0) for every test here: a
// pty, a terminal the checker finds usable, whoever runs the tests.
class DialOutPty : public ::testing::Environment {
  public:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        ASSERT_EQ(::setenv("FOSSIL_PORT0", ::ptsname(master_), 1), 0);
    }
    void TearDown() override {
        ::unsetenv("FOSSIL_PORT0");
        ::close(master_);
    }

  private:
    int master_ = -1;
};
[[maybe_unused]] ::testing::Environment* const kDialOutPty =
    ::testing::AddGlobalTestEnvironment(new DialOutPty);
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
    // Long enough for a person to answer, unless the case is about DELAY.
    const std::string delay = c.zunkSet.find("DELAY=") == std::string::npos ? "DELAY=45\n" : "";
    board.write("settings.ini", "[zunk]\n" + c.zunkSet + delay + "[bbs-host]\n" + c.hostSet);
    board.write("DOOR.SYS", joinDoorSys(c.doorSys));
    board.write("outcome.txt", everyOutcomeText());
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
        // a modem that is not plugged in, and a device that is no terminal:
        // each would be passed over, and with no other the caller is told
        // the call-back is not available
        DoorCase{"dial-out devices that cannot be used",
                 kGates,
                 std::string(kDialOut) + "DIALOUTDEVICE=/dev/ttyNoSuchLine, /dev/null\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:8: the dial-out device /dev/ttyNoSuchLine: No such file or "
                  "directory: the door passes it over",
                  "settings.ini:8: the dial-out device /dev/null: not a terminal: the door "
                  "passes it over"}},
        DoorCase{"the one dial-out device is missing",
                 kGates,
                 std::string(kDialOut) + "DIALOUTDEVICE=/dev/ttyUSB0\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:8: the dial-out device /dev/ttyUSB0: No such file or directory: "
                  "the door would tell every caller that the call-back is not available"}},
        // a rate typed with a letter O: refused with its line, the file named once
        DoorCase{"a rate that is no rate",
                 kGates,
                 std::string(kDialOut) + "DIALOUTDEVICE=/dev/ttyS0@11520O\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:8: [bbs-host] DIALOUTDEVICE names "
                  "\"/dev/ttyS0@11520O\": \"11520O\" after \"@\" is no rate (digits only, as in "
                  "@115200); bbs-host refuses the board"}},
        // half a line
        DoorCase{"port without speed",
                 kGates,
                 "DIALOUTPORT=2\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini: the dial-out modem on port 2 has no speed: give --speed BPS or "
                  "[bbs-host] DIALOUTSPEED: the door would not start"}},
        // a speed the dialer sets as 2400, so DELAY is judged at 2400 (20 s
        // is enough there; at 14400 it would not be)
        DoorCase{"unknown speed",
                 "DELAY=20\n" + kGates,
                 "DIALOUTSPEED=14400\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:6: the dial-out speed 14400 is none the dialer knows (300, 1200, "
                  "2400, 4800, 9600, 19200): it would set 2400 (DELAY is judged at 2400 bps)"}},
        // a grant command the door would refuse
        DoorCase{"grant without a path",
                 kGates,
                 std::string(kDialOut) + "GRANT=grant-access %U\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:8: [bbs-host] GRANT program \"grant-access\" is not a path from "
                  "\"/\" (the door does not search PATH); bbs-host refuses the board"}},
        // a caller's name would choose the program
        DoorCase{"placeholder in the grant program",
                 kGates,
                 std::string(kDialOut) + "GRANT=/srv/%A --grant\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:8: [bbs-host] GRANT program \"/srv/%A\" holds a placeholder: a "
                  "caller's name or number would choose the program (placeholders belong in the "
                  "arguments); bbs-host refuses the board"}},
        // a time limit that is no number of seconds
        DoorCase{"grant time limit of none",
                 kGates,
                 std::string(kDialOut) + "GRANT=/bin/true\nGRANTSECONDS=0\n",
                 sampleDoorSysLines(),
                 {},
                 {"settings.ini:9: [bbs-host] GRANTSECONDS is \"0\", not a whole number of "
                  "seconds from 1 to 3600; bbs-host refuses the board"}},
        // a caller the module cannot call back
        DoorCase{"no voice number",
                 kGates,
                 kDialOut,
                 withLine(12, ""),
                 {},
                 {":12: the caller has no voice number: choosing it, the module would say it "
                  "cannot be dialled"}},
        DoorCase{"forbidden data number",
                 "NONUMBERS=900 1900\n" + kGates,
                 kDialOut,
                 withLine(13, "900-1234"),
                 {},
                 {":13: the caller's data number \"900-1234\" begins with a NONUMBERS prefix: "
                  "the module would not call it"}},
        // a modem command in the number, named by its character
        DoorCase{"modem command in the voice number",
                 kGates,
                 kDialOut,
                 withLine(12, "555-0101;S0=1"),
                 {},
                 {":12: the caller's voice number \"555-0101;S0=1\" holds \";\", which is no "
                  "digit or separator: the module cannot dial it and would say so (MSG05)"}},
        // the prefix is matched on digits, past the separators
        DoorCase{"forbidden prefix behind a parenthesis",
                 "NONUMBERS=900 1900\n" + kGates,
                 kDialOut,
                 withLine(13, "(900)555-0101"),
                 {},
                 {":13: the caller's data number \"(900)555-0101\" begins with a NONUMBERS "
                  "prefix: the module would not call it"}},
        // a drop file the door would refuse, its line's bytes (a password in a
        // shifted file) never quoted
        DoorCase{"unusable drop file",
                 kGates,
                 kDialOut,
                 withLine(15, "hunter2pw"),
                 {},
                 {":15: the security level is not a whole number from 0 to 65535: the "
                  "door would refuse to start and leave the file as it is"}}));

}  // namespace
}  // namespace boardcheck

namespace boardcheck {
namespace {

// Each package's own drop file, with the settings its sysop has or has not
// made yet: what --check --door tells that sysop to set.
struct PackageCase {
    const char* what;
    const char* sample;
    std::string hostSet;                // besides the dial-out line
    std::string usersIni;               // empty: none
    std::vector<std::string> findings;  // ":LINE: ..." is the drop file's
    std::vector<std::string> notes;
    // A line of the sample as another package writes it: the copy so
    // changed is the drop file, in the board folder under the sample's name.
    std::optional<std::pair<int, std::string>> change = std::nullopt;
};

void PrintTo(const PackageCase& c, std::ostream* out) {
    *out << c.what;
}

const char* const kReadBackYes =
    "READBACK=yes: the package reads the grant back from DOOR.SYS; the door keeps no records of "
    "callers";
const char* const kConferenceList =
    ", a conference list, not flag set 1: this package keeps no flags in the drop file and reads "
    "none back, so the grant and the attempt mark would be lost when the door ends; set "
    "READBACK=no in [bbs-host] so that the door keeps its own record of each caller in users.ini";
const char* const kNoDigit =
    ":13: the data number field holds \"Carol Caller\", no digit: the door counts it as no "
    "number, and choosing it, the module would say it cannot be dialled; ASKNUMBER=yes (with "
    "READBACK=no) in [bbs-host] asks the caller for the number instead";
const char* const kPlaceholder =
    ":12: lines 12 and 13 hold 123-456-7890, the number a package writes for every caller when "
    "it keeps none: the door would call it for everyone; set ASKNUMBER=yes (with READBACK=no) in "
    "[bbs-host] so that the door asks each caller for the number";

const char* const kKeptNone =
    "READBACK=no: the door keeps its own record of each caller in users.ini; none kept yet";

// The bytes of the sample `file` with line `number` (1-based) replaced.
std::string withSampleLine(const std::string& file, int number, const std::string& text) {
    const std::string bytes = bbshost::door::testing::sampleBytes(file);
    std::string out;
    int line = 1;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        out += line == number ? text + "\n" : bytes.substr(start, end - start);
        start = end;
        ++line;
    }
    return out;
}

// Synchronet's DOOR32.SYS names the software so on line 4.
const std::pair<int, std::string> kSynchronetDoor32{4, "Synchronet BBS for Linux Version 3.22a"};

const char* const kMysticDoorSysMark =
    ":23: line 23 is empty, as Mystic writes DOOR.SYS: Mystic reads nothing back from a door ";

class PackageFindings : public ::testing::TestWithParam<PackageCase> {};

TEST_P(PackageFindings, SayWhatThePackagesSysopMustSet) {
    const PackageCase& c = GetParam();
    TestBoard board;
    board.write("zunk.dat", allBlocks());
    board.write("settings.ini", "[zunk]\nSETLEVEL=20\nSETFLAGS=V\nDELAY=45\n" + kGates +
                                    "[bbs-host]\n" + kDialOut + c.hostSet);
    if (!c.usersIni.empty()) {
        board.write("users.ini", c.usersIni);
    }
    board.write("outcome.txt", everyOutcomeText());
    std::string dropFile = bbshost::door::testing::samplePath(c.sample);
    if (c.change) {
        board.write(c.sample, withSampleLine(c.sample, c.change->first, c.change->second));
        dropFile = board.path() + "/" + c.sample;
    }
    DoorOptions door{dropFile, std::nullopt, std::nullopt};
    std::vector<std::string> notes;
    std::vector<std::string> texts;
    for (const Finding& finding :
         findBoardProblems(board.path(), nullptr, nullptr, &door, nullptr, &notes)) {
        texts.push_back(formatFinding(finding));
    }
    std::vector<std::string> expected;
    for (std::string finding : c.findings) {
        if (auto at = finding.find("<drop>"); at != std::string::npos) {
            finding.replace(at, 6, dropFile);
        }
        expected.push_back(finding[0] == ':' ? dropFile + finding : finding);
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackageFindings,
    ::testing::Values(
        // Synchronet reads the grant back: nothing to set
        PackageCase{"Synchronet GAP", "synchronet-3.22a-gap.DOOR.SYS", "", "", {}, {kReadBackYes}},
        PackageCase{"Synchronet 52", "synchronet-3.22a-52.DOOR.SYS", "", "", {}, {kReadBackYes}},
        // WWIV as installed: READBACK=no, and line 13 is no number
        PackageCase{"WWIV",
                    "wwiv-5.9.door.sys",
                    "",
                    "",
                    {kNoDigit, std::string(":23: line 23 holds \"1,2,3\"") + kConferenceList},
                    {kReadBackYes}},
        // WWIV set up: the voice number is its caller's own, two callers kept
        PackageCase{"WWIV set up",
                    "wwiv-5.9.door.sys",
                    "READBACK=no\n",
                    "[user 1]\nname=Sysop\n[user 2]\nname=Carol Caller\nflags=W\n",
                    {kNoDigit},
                    {"READBACK=no: the door keeps its own record of each caller in users.ini; 2 "
                     "callers kept"}},
        // ENiGMA as installed: READBACK=no and ASKNUMBER=yes
        PackageCase{
            "ENiGMA",
            "enigma-0.5.DOOR.SYS",
            "",
            "",
            {kPlaceholder, std::string(":23: line 23 holds \"1,2,3,4,5,6,7\"") + kConferenceList},
            {kReadBackYes}},
        // ENiGMA set up: the numbers are asked for, no records yet
        PackageCase{"ENiGMA set up",
                    "enigma-0.5.DOOR.SYS",
                    "READBACK=no\nASKNUMBER=yes\n",
                    "",
                    {},
                    {"READBACK=no: the door keeps its own record of each caller in users.ini; "
                     "none kept yet"}},
        // Mystic's DOOR32.SYS holds no flags: READBACK=yes cannot keep them
        PackageCase{"Mystic DOOR32 as installed",
                    "mystic-1.10.door32.sys",
                    "",
                    "",
                    {std::string("settings.ini: READBACK=yes cannot be used with ") +
                     bbshost::door::testing::samplePath("mystic-1.10.door32.sys") +
                     ": DOOR32.SYS holds no flags to write back, and line 4 names Mystic, which "
                     "reads nothing back from a door; set READBACK=no in [bbs-host]: the door "
                     "would not start"},
                    {kReadBackYes}},
        // another package's DOOR32.SYS: Synchronet's read-back is the other way
        PackageCase{"DOOR32 of Synchronet as installed",
                    "mystic-1.10.door32.sys",
                    "",
                    "",
                    {"settings.ini: READBACK=yes cannot be used with <drop>: DOOR32.SYS holds no "
                     "flags to write back; set READBACK=moduser (Synchronet with \"modify user "
                     "data\") or READBACK=no in [bbs-host]: the door would not start"},
                    {kReadBackYes},
                    kSynchronetDoor32},
        // ...nor a telephone number: the kept record has none yet
        PackageCase{"Mystic DOOR32 without a number",
                    "mystic-1.10.door32.sys",
                    "READBACK=no\n",
                    "",
                    {": DOOR32.SYS holds no telephone number, and users.ini keeps none in [user 1] "
                     "for \"Test Caller\": set ASKNUMBER=yes in [bbs-host] so that the door asks "
                     "the caller, or give the number as voice= there: the door would not start"},
                    {kKeptNone}},
        // a number kept for another caller under that user number is none
        PackageCase{"Mystic DOOR32 with another's number",
                    "mystic-1.10.door32.sys",
                    "READBACK=no\n",
                    "[user 1]\nname=Someone Else\nvoice=555-0101\n",
                    {": DOOR32.SYS holds no telephone number, and users.ini keeps none in [user 1] "
                     "for \"Test Caller\": set ASKNUMBER=yes in [bbs-host] so that the door asks "
                     "the caller, or give the number as voice= there: the door would not start"},
                    {"READBACK=no: the door keeps its own record of each caller in users.ini; 1 "
                     "caller kept"}},
        // the kept number is screened as the module would
        PackageCase{"Mystic DOOR32 with a kept number",
                    "mystic-1.10.door32.sys",
                    "READBACK=no\n",
                    "[user 1]\nname=Test Caller\nvoice=555 0101\n",
                    {"users.ini: the caller's kept number \"555 0101\" holds a blank: the module "
                     "cannot dial it and would say so (MSG05)"},
                    {"READBACK=no: the door keeps its own record of each caller in users.ini; 1 "
                     "caller kept"}},
        // Synchronet's read-back for DOOR32.SYS, the caller asked
        PackageCase{"DOOR32 with moduser",
                    "mystic-1.10.door32.sys",
                    "READBACK=moduser\nASKNUMBER=yes\n",
                    "",
                    {},
                    {"READBACK=moduser: the door keeps its own record of each caller in "
                     "users.ini; none kept yet"},
                    kSynchronetDoor32},
        // Mystic reads no MODUSER.DAT: the grant given there reaches no one
        PackageCase{"Mystic DOOR32 with moduser",
                    "mystic-1.10.door32.sys",
                    "READBACK=moduser\nASKNUMBER=yes\n",
                    "",
                    {":4: line 4 names Mystic (\"Mystic 1.10 A38\"): Mystic reads nothing back "
                     "from a door, and MODUSER.DAT is Synchronet's, so READBACK=moduser gives "
                     "the grant back to no one; set READBACK=no in [bbs-host] (the door keeps "
                     "its own record of each caller in users.ini either way)"},
                    {"READBACK=moduser: the door keeps its own record of each caller in "
                     "users.ini; none kept yet"}},
        // Mystic's DOOR.SYS as installed: the door would write back into a
        // file Mystic never reads again
        PackageCase{"Mystic DOOR.SYS as installed",
                    "mystic-1.10.DOOR.SYS",
                    "",
                    "",
                    {std::string(kMysticDoorSysMark) +
                     "(not DOOR.SYS, not hangup.now, not the exit status), so the grant and the "
                     "attempt mark would be lost when the door ends; set READBACK=no in "
                     "[bbs-host] so that the door keeps its own record of each caller in "
                     "users.ini"},
                    {kReadBackYes}},
        // ...and with Synchronet's MODUSER.DAT
        PackageCase{"Mystic DOOR.SYS with moduser",
                    "mystic-1.10.DOOR.SYS",
                    "READBACK=moduser\n",
                    "",
                    {":23: line 23 is empty, as Mystic writes DOOR.SYS: Mystic reads nothing "
                     "back from a door, and MODUSER.DAT is Synchronet's, so READBACK=moduser gives "
                     "the grant back "
                     "to no one; set READBACK=no in [bbs-host] (the door keeps its own record "
                     "of each caller in users.ini either way)"},
                    {"READBACK=moduser: the door keeps its own record of each caller in "
                     "users.ini; none kept yet"}},
        // a DOOR.SYS line 23 of blanks is Synchronet's for a caller with no
        // flags, not Mystic's
        PackageCase{"Synchronet caller without flags",
                    "synchronet-3.22a-gap.DOOR.SYS",
                    "",
                    "",
                    {},
                    {kReadBackYes},
                    std::pair<int, std::string>{23, std::string(26, ' ')}},
        // the kept records must parse, or the door would not start
        PackageCase{"broken records",
                    "enigma-0.5.DOOR.SYS",
                    "READBACK=no\nASKNUMBER=yes\n",
                    "[user 2]\nlevel=high\n",
                    {"users.ini:2: level is not a number from 0 to 65535: the door keeps "
                     "its records of callers here (READBACK=no) and would refuse to start"},
                    {}},
        // an asked number needs a record to live in; the rest is checked
        // as the door's defaults would run
        PackageCase{
            "asked without records",
            "enigma-0.5.DOOR.SYS",
            "ASKNUMBER=yes\n",
            "",
            {"settings.ini:10: [bbs-host] ASKNUMBER=yes needs READBACK=no or moduser: the number "
             "the caller gives is kept in the door's own record of the caller; bbs-host refuses "
             "the board",
             kPlaceholder, std::string(":23: line 23 holds \"1,2,3,4,5,6,7\"") + kConferenceList},
            {kReadBackYes}},
        // Mystic set up: both numbers its caller's own, one caller kept
        PackageCase{"Mystic set up",
                    "mystic-1.10.DOOR.SYS",
                    "READBACK=no\n",
                    "[user 1]\nname=Test Caller\nflags=V\n",
                    {},
                    {"READBACK=no: the door keeps its own record of each caller in users.ini; 1 "
                     "caller kept"}}));

// READBACK=moduser where MODUSER.DAT cannot go: the door would refuse.
TEST(ModUserFindings, AModUserDatThatCannotBeWrittenIsAFinding) {
    TestBoard board;
    board.write("zunk.dat", allBlocks());
    board.write("settings.ini", "[zunk]\nDELAY=45\n" + kGates + "[bbs-host]\n" + kDialOut +
                                    "READBACK=moduser\nASKNUMBER=yes\n");
    board.write("outcome.txt", everyOutcomeText());
    board.write("DOOR32.SYS", withSampleLine("mystic-1.10.door32.sys", kSynchronetDoor32.first,
                                             kSynchronetDoor32.second));
    ASSERT_EQ(mkdir((board.path() + "/MODUSER.DAT").c_str(), 0755), 0);
    DoorOptions door{board.path() + "/DOOR32.SYS", std::nullopt, std::nullopt};
    std::vector<std::string> texts;
    for (const Finding& finding : findBoardProblems(board.path(), nullptr, nullptr, &door)) {
        texts.push_back(formatFinding(finding));
    }
    EXPECT_EQ(texts, std::vector<std::string>{board.path() +
                                              "/MODUSER.DAT: cannot be written (something other "
                                              "than a file stands at its name): READBACK=moduser "
                                              "gives the grant back to the package there; the "
                                              "door would not start"});
}

// A folder whose drop files in two letter cases name two callers: the
// door would refuse, and the checker says which files and callers.
TEST(DropFileFindings, DropFilesInTwoCasesOfTwoCallersAreAFinding) {
    TestBoard board;
    board.write("zunk.dat", allBlocks());
    board.write("settings.ini",
                "[zunk]\nDELAY=45\n" + kGates + "[bbs-host]\n" + kDialOut + "READBACK=yes\n");
    ASSERT_EQ(mkdir((board.path() + "/node1").c_str(), 0755), 0);
    std::vector<std::string> other = sampleDoorSysLines();
    other[bbshost::door::kNameLine - 1] = "Bob Current";
    other[bbshost::door::kUserNumberLine - 1] = "8";
    board.write("outcome.txt", everyOutcomeText());
    board.write("node1/DOOR.SYS", joinDoorSys(sampleDoorSysLines()));
    board.write("node1/door.sys", joinDoorSys(other));
    DoorOptions door{board.path() + "/node1", std::nullopt, std::nullopt};
    std::vector<std::string> texts;
    for (const Finding& finding : findBoardProblems(board.path(), nullptr, nullptr, &door)) {
        texts.push_back(formatFinding(finding));
    }
    const std::string node = board.path() + "/node1/";
    const std::vector<std::string> expected = {
        node + ": holds drop files of two different callers (" + node + "DOOR.SYS user 7 \"" +
        sampleDoorSysLines()[bbshost::door::kNameLine - 1] + "\"; " + node +
        "door.sys user 8 \"Bob Current\"): the door cannot tell which is this caller's: the "
        "door would refuse to start and leave the file as it is"};
    EXPECT_EQ(texts, expected);
}

// The drop file a link into another folder: MODUSER.DAT is judged beside
// the link, where the package reads it, not beside the link's target.
TEST(ModUserFindings, ALinkedDropFileHasModUserDatJudgedBesideTheLink) {
    TestBoard board;
    board.write("zunk.dat", allBlocks());
    board.write("settings.ini", "[zunk]\nDELAY=45\n" + kGates + "[bbs-host]\n" + kDialOut +
                                    "READBACK=moduser\nASKNUMBER=yes\n");
    ASSERT_EQ(mkdir((board.path() + "/node1").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((board.path() + "/shared").c_str(), 0755), 0);
    board.write("outcome.txt", everyOutcomeText());
    board.write("shared/DOOR32.SYS",
                withSampleLine("mystic-1.10.door32.sys", kSynchronetDoor32.first,
                               kSynchronetDoor32.second));
    ASSERT_EQ(symlink("../shared/DOOR32.SYS", (board.path() + "/node1/DOOR32.SYS").c_str()), 0);
    ASSERT_EQ(mkdir((board.path() + "/node1/MODUSER.DAT").c_str(), 0755), 0);
    DoorOptions door{board.path() + "/node1/", std::nullopt, std::nullopt};
    std::vector<std::string> texts;
    for (const Finding& finding : findBoardProblems(board.path(), nullptr, nullptr, &door)) {
        texts.push_back(formatFinding(finding));
    }
    EXPECT_EQ(texts, std::vector<std::string>{board.path() +
                                              "/node1/MODUSER.DAT: cannot be written (something "
                                              "other than a file stands at its name): "
                                              "READBACK=moduser gives the grant back to the "
                                              "package there; the door would not start"});
}

// outcome.txt is the door's alone: a door's board without it is told so,
// a board for mgetty or the terminal is not.
TEST(OutcomeFindings, OnlyADoorsBoardNeedsTheTelnetSidesTexts) {
    TestBoard board;
    board.write("zunk.dat", allBlocks());
    board.write("settings.ini", "[zunk]\nDELAY=45\n" + kGates + "[bbs-host]\n" + kDialOut);
    board.write("DOOR.SYS", joinDoorSys(sampleDoorSysLines()));
    const std::string missing =
        "outcome.txt: is not in the board folder: the door tells the telnet side nothing after a "
        "call-back, neither how it went nor that the modem is dialling, and says so in bbs.log "
        "each session; demo-board/outcome.txt has the shipped texts";
    auto texts = [&](const DoorOptions* door) {
        std::vector<std::string> out;
        for (const Finding& finding : findBoardProblems(board.path(), nullptr, nullptr, door)) {
            out.push_back(formatFinding(finding));
        }
        return out;
    };
    const DoorOptions door{board.path() + "/DOOR.SYS", std::nullopt, std::nullopt};
    EXPECT_EQ(texts(&door), std::vector<std::string>{missing});
    const std::vector<std::string> withoutDoor = texts(nullptr);
    for (const std::string& line : withoutDoor) {
        EXPECT_EQ(line.find("outcome.txt"), std::string::npos) << line;
    }
    board.write("outcome.txt", everyOutcomeText());
    EXPECT_EQ(texts(&door), std::vector<std::string>{});
}

}  // namespace
}  // namespace boardcheck

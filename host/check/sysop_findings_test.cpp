// The findings a sysop setting up a first board needs: settings the module
// reads without a word but that make it do nothing or not what was meant,
// callers it cannot call back or would not promote, lines a caller's value
// pushes past column 80, every fault of users.ini, and the module file.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/board/users_file.h"
#include "host/check/board_check.h"
#include "host/check/every_parse_error.h"
#include "host/check/setting_sense_check.h"
#include "host/check/test_board.h"

namespace boardcheck {
namespace {

using testing::allBlocks;
using testing::TestBoard;

// DELAY: long enough for a person to answer (dial_delay_check.h).
const char* const kGoodSettings = "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n";
// The default DELAY of 15 s at a speed not known.
const char* const kDefaultDelayTooShort =
    "settings.ini: DELAY is 15 s, less than a call-back takes to connect: 12 s of rings for a "
    "caller who answers on the third, 5 s to type ATA and Enter, and 3 s for the modems to train "
    "at 2400 bps (the board's speed is not known); the dialer gives up on a caller who is "
    "answering (set DELAY to 20 or more)";
const char* const kGoodUsers = "[user 1]\nname=Jane Doe\nlevel=100\nflags=A\nvoice=555-0101\n";

struct SysopCase {
    const char* name;
    const char* settings;  // settings.ini, or nullptr for none
    std::string users;
    std::string textFile;
    std::vector<std::string> findings;  // each whole line, in the report's order
};

void PrintTo(const SysopCase& row, std::ostream* out) {
    *out << row.name;
}

class SysopFindings : public ::testing::TestWithParam<SysopCase> {};

TEST_P(SysopFindings, AreReportedWithFileAndLine) {
    TestBoard board;
    board.write("zunk.dat", GetParam().textFile);
    if (GetParam().settings != nullptr) {
        board.write("settings.ini", GetParam().settings);
    }
    board.write("users.ini", GetParam().users);
    std::vector<std::string> texts;
    for (const Finding& finding : findBoardProblems(board.path(), nullptr, nullptr)) {
        texts.push_back(formatFinding(finding));
    }
    EXPECT_EQ(texts, GetParam().findings);
}

// MSG01's line with "<N>": 11 characters, the name, 33 characters.
const std::string kNameLine = "You asked, <N>, and your access is now granted.\n";

INSTANTIATE_TEST_SUITE_P(
    Table, SysopFindings,
    ::testing::Values(
        // the board that does what a sysop means: nothing to say
        SysopCase{"Clean", kGoodSettings, kGoodUsers, allBlocks(), {}},
        // a misspelt set: nothing is read, so nothing happens, and the near
        // name is pointed at
        SysopCase{"NoZunkSet",
                  "[zunx]\nTESTFLAGS=V\nATMPTFLAGS=W\n",
                  kGoodUsers,
                  allBlocks(),
                  {"settings.ini: has no [zunk] set, the only one the module reads: every "
                   "setting takes its default, and the module does nothing for any caller "
                   "(TESTFLAGS empty); [zunx] at line 1 looks meant as [zunk]",
                   "settings.ini: TESTFLAGS is not set: every caller holds an empty list, so the "
                   "module ends at once for every caller and shows nothing; set the flag a "
                   "verified caller gets (SETFLAGS)",
                   "settings.ini: ATMPTFLAGS is not set: every caller holds an empty list, so "
                   "the attempt gate stops every caller who asks for the call-back; set a flag "
                   "no caller holds, such as W",
                   kDefaultDelayTooShort}},
        // a misspelt key, with the key it was meant to be
        SysopCase{"UnknownKey",
                  "[zunk]\nTESTFLAG=V\nTESTFLAGS=V\nATMPTFLAGS=W\nsetlevl=5\nDELAY=20\n",
                  kGoodUsers,
                  allBlocks(),
                  {"settings.ini:2: TESTFLAG is no key the module reads, so it has no effect "
                   "(the nearest key is TESTFLAGS)",
                   "settings.ini:5: setlevl is no key the module reads, so it has no effect (the "
                   "nearest key is SETLEVEL)"}},
        // the two empty flag lists: held by every caller
        SysopCase{"EmptyFlagLists",
                  "[zunk]\nTESTFLAGS=\nATMPTFLAGS=\nDELAY=20\n",
                  kGoodUsers,
                  allBlocks(),
                  {"settings.ini:2: TESTFLAGS is empty: every caller holds an empty list, so the "
                   "module ends at once for every caller and shows nothing; set the flag a "
                   "verified caller gets (SETFLAGS)",
                   "settings.ini:3: ATMPTFLAGS is empty: every caller holds an empty list, so "
                   "the attempt gate stops every caller who asks for the call-back; set a flag "
                   "no caller holds, such as W"}},
        // numbers that are none
        SysopCase{"NoNumbers",
                  "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=ten\nATTEMPTS=3x\nSETLEVEL=high\n",
                  kGoodUsers,
                  allBlocks(),
                  {"settings.ini:4: DELAY \"ten\" is no whole number: the dialer reads the digits "
                   "it begins with, or 0 without any",
                   "settings.ini:5: ATTEMPTS \"3x\" is no whole number: the dialer reads the "
                   "digits it begins with, or 0 without any",
                   "settings.ini:6: SETLEVEL \"high\" is no whole number: the module reads the "
                   "digits it begins with, or 0 without any (0 leaves the level alone)"}},
        // no dial attempt at all
        SysopCase{"NoAttempts",
                  "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nATTEMPTS=0\nDELAY=20\n",
                  kGoodUsers,
                  allBlocks(),
                  {"settings.ini:4: ATTEMPTS is 0: the dialer never dials, and every caller who "
                   "asks for the call-back is hung up with \"Ringcheck failed\""}},
        // numbers the module would refuse to dial, and a caller without any
        SysopCase{"UndiallableNumbers",
                  kGoodSettings,
                  "[user 1]\nname=A\nlevel=9\nvoice=555 0101\ndata=555\t0102\n"
                  "[user 2]\nname=B\nlevel=9\n"
                  "[user 3]\nname=C\nlevel=9\nvoice=5550101;S0=1\ndata=--\n",
                  allBlocks(),
                  {"users.ini:4: user 1 (A): the voice number \"555 0101\" holds a blank: the "
                   "module cannot dial it, and the caller who chooses it is sent back (MSG05)",
                   "users.ini:5: user 1 (A): the data number \"555\\x090102\" holds a blank: the "
                   "module cannot dial it, and the caller who chooses it is sent back (MSG05)",
                   "users.ini:6: user 2 (B) has neither a voice nor a data number: the module "
                   "cannot call them back",
                   "users.ini:12: user 3 (C): the voice number \"5550101;S0=1\" holds \";\", "
                   "which is no digit or separator: the module cannot dial it, and the caller "
                   "who chooses it is sent back (MSG05)",
                   "users.ini:13: user 3 (C): the data number \"--\" holds no digit: the module "
                   "cannot dial it, and the caller who chooses it is sent back (MSG05)"}},
        // READBACK=no: the door dials the drop file's number, so a kept caller
        // who never gave one is no finding; a number kept is still checked
        SysopCase{"KeptCallersWithoutNumbers",
                  "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n[bbs-host]\nREADBACK=no\n",
                  "[user 2]\nname=B\nlevel=9\n[user 3]\nname=C\nlevel=9\nvoice=555 0103\n",
                  allBlocks(),
                  {"users.ini:7: user 3 (C): the voice number \"555 0103\" holds a blank: the "
                   "module cannot dial it, and the caller who chooses it is sent back (MSG05)"}},
        // SETLEVEL only lowers: callers at or below it keep their level; one
        // holding the test flags never meets the module
        SysopCase{"SetLevelNotBelow",
                  "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nSETLEVEL=50\nDELAY=20\n",
                  "[user 1]\nname=Low\nlevel=20\nvoice=1\n[user 2]\nname=Same\nlevel=50\n"
                  "voice=2\n[user 3]\nname=High\nlevel=100\nvoice=3\n"
                  "[user 4]\nname=Done\nlevel=10\nflags=V\nvoice=4\n",
                  allBlocks(),
                  {"settings.ini:4: SETLEVEL 50 is not below the level of user 1 (Low) at level "
                   "20, user 2 (Same) at level 50: the module only ever lowers a level, so a "
                   "verified call-back leaves theirs as it is"}},
        // a caller's name pushes a line past column 80 (as "grante" / "d.")
        SysopCase{"NamePastColumn80",
                  kGoodSettings,
                  "[user 1]\nname=" + std::string(14, 'n') + "\nlevel=9\nvoice=1\n" +
                      "[user 2]\nname=" + std::string(58, 'm') + "\nlevel=9\nvoice=2\n",
                  "MSG01\n" + kNameLine + "*\n" + allBlocks().substr(allBlocks().find("MSG02")),
                  {"zunk.dat:2: MSG01: with the name of user 2 (\"" + std::string(58, 'm') +
                   "\", 58 characters) this line is 102 characters wide and runs past column 80: "
                   "the caller's terminal wraps it mid-word"}},
        // no settings.ini at all: the module does nothing
        SysopCase{"NoSettingsFile",
                  nullptr,
                  kGoodUsers,
                  allBlocks(),
                  {"settings.ini: is missing: the module reads every setting by its default, and "
                   "does nothing for any caller (TESTFLAGS empty)",
                   "settings.ini: TESTFLAGS is not set (no settings.ini): every caller holds an "
                   "empty list, so the module ends at once for every caller and shows nothing; "
                   "set the flag a verified caller gets (SETFLAGS)",
                   "settings.ini: ATMPTFLAGS is not set (no settings.ini): every caller holds an "
                   "empty list, so the attempt gate stops every caller who asks for the "
                   "call-back; set a flag no caller holds, such as W",
                   kDefaultDelayTooShort}},
        // a premium prefix listed in its short form only, and a caller whose
        // number is that prefix dialled long distance
        SysopCase{"ForbiddenPrefixDialledLongDistance",
                  "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\nNONUMBERS=900\n",
                  "[user 1]\nname=A\nlevel=9\nvoice=1-900-555-0101\n",
                  allBlocks(),
                  {"settings.ini:5: NONUMBERS lists 900 but not its long-distance form: the module "
                   "compares a number from its first digit, so 1900... (or 0900... where long "
                   "distance begins with 0) would be called; list every form a number may be "
                   "dialled in (900 1900)",
                   "users.ini:4: user 1 (A): the voice number \"1-900-555-0101\" is NONUMBERS' "
                   "900 dialled with a leading 1: the module compares the number from its first "
                   "digit and would call it; list 1900 in NONUMBERS too"}},
        // every fault of users.ini, not only the first; the good records
        // are still checked
        SysopCase{"EveryUsersFault",
                  kGoodSettings,
                  "[user 1]\nname=A\nlevel=high\nvoice=1\n[user 2]\nname=B\nflags=A7\nvoice=2\n"
                  "[user 1]\nname=C\n[user 3]\nname=D\nvoice=555 3\n",
                  allBlocks(),
                  {"users.ini:3: level is not a number from 0 to 65535",
                   "users.ini:7: flags may hold only the letters A to Z and the digits 1 to 6",
                   "users.ini:9: section appears twice (user 1)",
                   "users.ini:13: user 3 (D): the voice number \"555 3\" holds a blank: the module "
                   "cannot dial it, and the caller who chooses it is sent back (MSG05)"}},
        // both files as Windows Notepad saves them: the byte-order marks are
        // no fault, and the lines after them keep their numbers
        SysopCase{"ByteOrderMarks",
                  "\xEF\xBB\xBF[zunk]\r\nTESTFLAGS=V\r\nATMPTFLAGS=W\r\nDELAY=20\r\n",
                  "\xEF\xBB\xBF[user 1]\r\nname=A\r\nvoice=1\r\n[user 3]\r\nname=D\r\n"
                  "voice=555 3\r\n",
                  allBlocks(),
                  {"users.ini:6: user 3 (D): the voice number \"555 3\" holds a blank: the module "
                   "cannot dial it, and the caller who chooses it is sent back (MSG05)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A DOS editor's Ctrl-Z ends the file for the checker as for the module.
TEST(CtrlZ, EndsTheTextDataFileForTheCheckerToo) {
    TestBoard board;
    board.write("settings.ini", kGoodSettings);
    board.write("users.ini", kGoodUsers);
    board.write("zunk.dat", allBlocks() + "\x1a");
    EXPECT_TRUE(findBoardProblems(board.path(), nullptr, nullptr).empty());
    const std::string blocks = allBlocks();
    board.write("zunk.dat", blocks.substr(0, blocks.find("MSG21")) + "\x1a" +
                                blocks.substr(blocks.find("MSG21")));
    const Findings findings = findBoardProblems(board.path(), nullptr, nullptr);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(formatFinding(findings[0]).rfind("zunk.dat: MSG21 is missing", 0), 0u)
        << formatFinding(findings[0]);
}

TEST(NearestSettingKey, IgnoresCaseAndCountsEdits) {
    EXPECT_EQ(nearestSettingKey("testflag"), "TESTFLAGS");
    EXPECT_EQ(nearestSettingKey("ATTEMPT"), "ATTEMPTS");
    EXPECT_EQ(nearestSettingKey("MODEMINT"), "MODEMINIT");
    EXPECT_EQ(nearestSettingKey("BBS_NAME"), "BBSNAME");
}

// A file with faults on several lines gives each, and is left parsing
// cleanly with its line numbers kept.
TEST(EveryParseError, BlanksEachFaultyLineAndKeepsTheRest) {
    std::string text = "[user 1]\r\nname=A\r\nno equals here\r\nname=B\r\n[user 2]\r\nlevel=1\r\n";
    bbshost::UsersFile users;
    const auto errors = everyParseError(text, [&](std::string_view t) {
        users = {};
        return bbshost::parseUsers(t, "users.ini", users);
    });
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_EQ(errors[1].line, 4);
    EXPECT_EQ(text, "[user 1]\r\nname=A\r\n\r\n\r\n[user 2]\r\nlevel=1\r\n");
    EXPECT_TRUE(bbshost::parseUsers(text, "users.ini", users));
}

// The module file, from the folders bbs-host would load it from.
TEST(ModuleFile, OneThatCannotBeLoadedIsAFinding) {
    TestBoard board;
    board.write("zunk.dat", allBlocks());
    board.write("settings.ini", kGoodSettings);
    board.write("users.ini", kGoodUsers);
    const std::vector<std::string> real = {board.path(), ZUNK_MODULE_DIR};
    EXPECT_TRUE(findBoardProblems(board.path(), nullptr, nullptr, nullptr, &real).empty());
    // The name in any letter case, as bbs-host finds it.
    EXPECT_TRUE(findBoardProblems(board.path(), "ZUNK.so", nullptr, nullptr, &real).empty());

    board.write("zunk.so", "not a module");
    const std::vector<std::string> boardOnly = {board.path()};
    Findings findings = findBoardProblems(board.path(), nullptr, nullptr, nullptr, &boardOnly);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].file, "zunk.so");
    EXPECT_EQ(findings[0].text.rfind("cannot load " + board.path() + "/zunk.so: ", 0), 0u)
        << findings[0].text;

    std::filesystem::remove(board.path() + "/zunk.so");
    findings = findBoardProblems(board.path(), nullptr, nullptr, nullptr, &boardOnly);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(formatFinding(findings[0]), "zunk.so: module zunk.so not found (tried " +
                                              board.path() +
                                              "/zunk.so): bbs-host would stop before every "
                                              "session");
}

}  // namespace
}  // namespace boardcheck

namespace boardcheck {
namespace {

// Records edited by hand: what the module would greet or offer empty, and
// flags the host reads other than written.
INSTANTIATE_TEST_SUITE_P(
    CallerRecords, SysopFindings,
    ::testing::Values(
        // "name" misspelt: the greeting says "Hello , and welcome!"
        SysopCase{"MisspeltName",
                  kGoodSettings,
                  "[user 1]\nnmae=Typo Key\nlevel=100\nflags=A\nvoice=555-0101\ndata=555-0102\n",
                  allBlocks(),
                  {"users.ini:1: user 1 has no name (nmae= at line 2 looks like name misspelt): "
                   "the module would greet them with an empty name"}},
        // a name written empty, at its line
        SysopCase{"EmptyName",
                  kGoodSettings,
                  "[user 1]\nname=\nlevel=100\nflags=A\nvoice=555-0101\n",
                  allBlocks(),
                  {"users.ini:2: user 1 has no name: the module would greet them with an empty "
                   "name"}},
        // lower-case flags: read as capitals
        SysopCase{"LowerCaseFlags",
                  kGoodSettings,
                  "[user 1]\nname=Jane Doe\nlevel=100\nflags=a b\nvoice=555-0101\n",
                  allBlocks(),
                  {"users.ini:4: user 1 (Jane Doe): flags=a b is written in lower case: the host "
                   "reads it as AB and writes it back so; write the flags in capitals"}},
        // "flags" misspelt: the caller holds none
        SysopCase{"MisspeltFlags",
                  kGoodSettings,
                  "[user 1]\nname=Jane Doe\nlevel=100\nflgas=A\nvoice=555-0101\n",
                  allBlocks(),
                  {"users.ini:1: user 1 (Jane Doe) has no flags= (flgas= at line 4 looks like "
                   "flags misspelt): the host reads no flags for them"}},
        // "data" misspelt: the menu's choice 2 is empty
        SysopCase{"MisspeltData",
                  kGoodSettings,
                  "[user 1]\nname=Jane Doe\nlevel=100\nflags=A\nvoice=555-0101\ndta=555-0102\n",
                  allBlocks(),
                  {"users.ini:1: user 1 (Jane Doe) has no data number (dta= at line 6 looks like "
                   "data misspelt): the module offers it as choice 2 (MSG03) with nothing after "
                   "it, and sends back the caller who chooses it"}},
        // "voice" misspelt alike, at choice 1
        SysopCase{"MisspeltVoice",
                  kGoodSettings,
                  "[user 1]\nname=Jane Doe\nlevel=100\nflags=A\nvoise=555-0101\ndata=555-0102\n",
                  allBlocks(),
                  {"users.ini:1: user 1 (Jane Doe) has no voice number (voise= at line 5 looks "
                   "like voice misspelt): the module offers it as choice 1 (MSG02) with nothing "
                   "after it, and sends back the caller who chooses it"}},
        // the board's own keys, nothing like the host's, stay allowed
        SysopCase{"BoardsOwnKeys",
                  kGoodSettings,
                  "[user 1]\nname=Jane Doe\nlevel=100\nflags=A\nvoice=555-0101\nlastcall=today\n"
                  "alias=JD\n",
                  allBlocks(),
                  {}},
        // a caller who holds every test flag never meets the module
        SysopCase{"VerifiedCallerLeftOut",
                  kGoodSettings,
                  "[user 1]\nlevel=100\nflags=V\n",
                  allBlocks(),
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardcheck

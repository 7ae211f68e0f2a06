// Whole runs of the module against the scripted host: one row per way a
// run can end, with the exact trace of everything shown, asked, logged,
// posted and changed.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "module/module_main.h"
#include "module/testing/counting_file_access.h"
#include "module/testing/current_folder.h"
#include "module/testing/fixed_clock.h"
#include "module/testing/scripted_host.h"
#include "tests/support/temp_dir.h"

namespace ringcheck {
namespace {

using test_support::TempDir;
using testing::CountingFileAccess;
using testing::CurrentFolder;
using testing::FixedClock;
using testing::ScriptedHost;
using testing::setField;

constexpr std::uint32_t kFlagA = 1u << 31;
constexpr std::uint32_t kFlagB = 1u << 30;
constexpr std::uint32_t kFlagC = 1u << 29;
constexpr std::uint32_t kFlagV = 1u << 10;
constexpr std::uint32_t kFlagZ = 1u << 6;
constexpr std::uint32_t kFlag1 = 1u << 5;

// Every block of the standard file shows "mNN" and a line end.
std::string standardFile() {
    std::string file = "; the board's text data file\r\n";
    for (int i = 1; i <= 21; ++i) {
        char block[48];  // room for any int, which is what GCC checks
        std::snprintf(block, sizeof block, "MSG%02d comment\r\nm%02d\r\n*\r\n", i, i);
        file += block;
    }
    return file;
}

std::string rule() {
    return std::string(80, '\xC4');
}

std::string banner(const std::string& upperName = "PROBOARD BBS") {
    return "\f[c7][@1,1]" + rule() + "[c2][@1,2]Ringcheck 1.00[@" +
           std::to_string(81 - static_cast<int>(upperName.size())) + ",2]" + upperName +
           "[c7][@1,3]" + rule();
}

const std::string kStart = "{read#7}" + banner();
const std::string kConsentYes = "[@1,4][c7]m15\n<ask:YN=Y>";
const std::string kToMenu = kStart + kConsentYes + banner();
std::string menu(char key) {
    return "[c7][@1,4]m01\n[c2]\n1 [c7]m02\n[c2]\n2 [c7]m03\n[c7]\nm04\n<ask:12=" +
           std::string(1, key) + ">";
}
const std::string kCodeShown = banner() + "[c7]m21\n[c3]\n41\n\n[c6]m06\n<key>[c7]m07\n";
const std::string kCommand = "*N*H*Q*W*Y*Szunkx.exe *P *B 5551234 15 ATZ ATE0V1X4H0 ATDP OK 3";
std::string dialled(int level) {
    return kCodeShown + "{menu7:" + kCommand + "}{errorlevel=" + std::to_string(level) + "}";
}
const std::string kToDialler = kToMenu + menu('1') + "[c2]";
const std::string kVerifyStart = banner() + "{timeLeft=30}{adjust-25}{refresh}[c3][@1,4]m08\n";
std::string entry(const std::string& typed) {
    return "[c3][@1,6]m09\n[c7]<input15/3=" + typed + ">";
}
const std::string kWrong = "[@1,8][c1]m10\n<key>[@1,8][c7]" + std::string(79, ' ') + "\n";
const std::string kToVerify = kToDialler + dialled(0) + kVerifyStart;
std::string success(const std::string& stored) {
    return "[c7]\n\nm12\n{log0:Ringcheck successful for user Jane Doe at number 5551234}{write#7:" +
           stored + "}<key>{adjust+30}{refresh}{hangUp}";
}

struct DialogueCase {
    const char* name = "";
    std::map<std::string, std::string> settings = {};
    std::vector<std::string> answers = {};
    std::string expectedTrace = {};
    // The caller's live flags before and after.
    std::uint32_t flagsBefore = 0;
    std::uint32_t flagsAfter = 0;
    std::uint16_t levelAfter = 20;
    std::vector<std::string> args = {"zunk"};
    int errorLevel = 0;
    std::string voiceNumber = "5551234";
    std::string dataNumber = "";
    bool fileOpened = true;
};

void PrintTo(const DialogueCase& row, std::ostream* out) {
    *out << row.name;
}

// TESTFLAGS and ATMPTFLAGS that the caller lacks, so that the dialogue runs.
std::map<std::string, std::string> with(std::map<std::string, std::string> extra) {
    extra.emplace("TESTFLAGS", "V");
    extra.emplace("ATMPTFLAGS", "Z");
    return extra;
}

// The banner's rules shortened, so that a failing comparison stays legible.
std::string legible(std::string trace) {
    const std::string line = rule();
    for (std::size_t at; (at = trace.find(line)) != std::string::npos;) {
        trace.replace(at, line.size(), "<rule>");
    }
    return trace;
}

std::vector<DialogueCase> dialogueCases() {
    std::vector<DialogueCase> rows;
    // Exit 1: the two lines, a key wait, back to the host; nothing opened.
    rows.push_back({.name = "WrongModuleName",
                    .settings = with({}),
                    .expectedTrace = "\n\nSorry, this pex file MUST have the name ZUNK.PEX!!\n"
                                     "Press any key to continue.\n<key>{end}",
                    .args = {"door"},
                    .fileOpened = false});
    // Exit 1: a name longer than 21 characters is refused, not cut to "zunk...".
    rows.push_back({.name = "OverLongModuleName",
                    .settings = with({}),
                    .expectedTrace = "\n\nSorry, this pex file MUST have the name ZUNK.PEX!!\n"
                                     "Press any key to continue.\n<key>{end}",
                    .args = {"zunkzunkzunkzunkzunkzu"},
                    .fileOpened = false});
    // Exit 2: TESTFLAGS absent: nothing shown at all.
    rows.push_back({.name = "NoTestFlags",
                    .settings = {},
                    .expectedTrace = "{read#7}{end}",
                    .fileOpened = false});
    // Exit 2: the caller holds every test flag.
    rows.push_back({.name = "TestFlagsHeld",
                    .settings = {{"TESTFLAGS", "av"}},
                    .expectedTrace = "{read#7}{end}",
                    .flagsBefore = kFlagA | kFlagV,
                    .flagsAfter = kFlagA | kFlagV,
                    .fileOpened = false});
    // Exit 3: the named text data file does not exist.
    const std::string missing =
        kStart + "[c1]Ringcheck textdata file missing. Press any key to continue.\n<key>{end}";
    rows.push_back({.name = "TextFileMissing",
                    .settings = with({}),
                    .expectedTrace = missing,
                    .args = {"zunk", "OTHER.DAT"},
                    .fileOpened = false});
    // Exit 3: a file name over 19 characters is refused, never cut.
    rows.push_back({.name = "OverLongTextFileName",
                    .settings = with({}),
                    .expectedTrace = missing,
                    .args = {"zunk", "zunk.dat.and.more.xx"},
                    .fileOpened = false});
    // Exit 4: refusal with a note to the sysop.
    rows.push_back(
        {.name = "RefusedWithNote",
         .settings = with({}),
         .answers = {"n", "y"},
         .expectedTrace = kStart +
                          "[@1,4][c7]m15\n<ask:YN=N>[c7]m16\n<ask:YN=Y>"
                          "{menu27:0 /T=Sysop, /S=Ringcheck not wanted}[c7]m17\n<key>{hangUp}"});
    // Exit 4: refusal without a note, other answer keys and area.
    rows.push_back(
        {.name = "RefusedWithoutNoteOtherKeys",
         .settings = with({{"BOOLANSWER", "jn"}, {"SYSOPAREA", "12"}}),
         .answers = {"N", "N"},
         .expectedTrace =
             kStart + "[@1,4][c7]m15\n<ask:JN=N>[c7]m16\n<ask:JN=N>[c7]m17\n<key>{hangUp}"});
    // Exit 5: the attempt flags of an earlier try stop the caller.
    rows.push_back(
        {.name = "AttemptGateWithNote",
         .settings = with({{"ATMPTFLAGS", "ab"}, {"SYSOPAREA", "12"}}),
         .answers = {"Y", "Y"},
         .expectedTrace = kStart + kConsentYes + banner() +
                          "[@1,4][c7]m13\n<ask:YN=Y>{menu27:12 /T=Sysop, /S=Ringcheck}{hangUp}",
         .flagsBefore = kFlagA | kFlagB,
         .flagsAfter = kFlagA | kFlagB});
    // Exit 5: ATMPTFLAGS empty stops everyone; "no" hangs up at once.
    rows.push_back(
        {.name = "AttemptGateEmptyListNoNote",
         .settings = with({{"ATMPTFLAGS", ""}}),
         .answers = {"Y", "N"},
         .expectedTrace = kStart + kConsentYes + banner() + "[@1,4][c7]m13\n<ask:YN=N>{hangUp}"});
    // Exit 6: a forbidden prefix, matched after NETNUMBER is taken off.
    rows.push_back(
        {.name = "ForbiddenPrefixWithNote",
         .settings = with({{"NONUMBERS", "0190 0900"}, {"NETNUMBER", "040"}}),
         .answers = {"Y", "1", "Y"},
         .expectedTrace = kToMenu + menu('1') +
                          "[c7]m18\n[c7]m19\n<ask:YN=Y>"
                          "{menu27:0 /T=Sysop, /S=Ringcheck prefix}[c7]m20\n<key>{hangUp}",
         .voiceNumber = "040-0900123"});
    // Exit 7: the data number is empty.
    rows.push_back({.name = "EmptyDataNumber",
                    .settings = with({}),
                    .answers = {"Y", "2"},
                    .expectedTrace = kToMenu + menu('2') + "[c2][c1]m05\n<key>{end}"});
    // Exit 7: a blank inside the number would split the dialer's command;
    // the log says which character it was.
    const auto cannotDial = [](const std::string& shown) {
        return "{log0:Ringcheck cannot dial the number of user Jane Doe: it holds " + shown +
               " (only digits and - ( ) . / are dialled)}";
    };
    rows.push_back({.name = "NumberWithBlank",
                    .settings = with({}),
                    .answers = {"Y", "1"},
                    .expectedTrace =
                        kToMenu + menu('1') + "[c2]" + cannotDial("\" \"") + "[c1]m05\n<key>{end}",
                    .voiceNumber = "555 1234"});
    // Exit 7: an escape would reach the modem inside the dial command; the
    // log shows it escaped, never raw.
    rows.push_back({.name = "NumberWithControlCharacter",
                    .settings = with({}),
                    .answers = {"Y", "1"},
                    .expectedTrace = kToMenu + menu('1') + "[c2]" + cannotDial("\"\\x1B\"") +
                                     "[c1]m05\n<key>{end}",
                    .voiceNumber = "555\x1b"
                                   "1234"});
    // Exit 7: a number that would store auto-answer in the modem's profile
    // is never dialled, and no attempt is marked.
    rows.push_back({.name = "NumberWithModemCommands",
                    .settings = with({{"NONUMBERS", "900 976"}, {"ATMPTFLAGS", "Z"}}),
                    .answers = {"Y", "1"},
                    .expectedTrace =
                        kToMenu + menu('1') + "[c2]" + cannotDial("\";\"") + "[c1]m05\n<key>{end}",
                    .voiceNumber = "5550101;S0=1&W"});
    // Exit 8: a caller at the local console stays online, attempt flags set.
    rows.push_back(
        {.name = "LocalConsole",
         .settings = with({{"ATMPTFLAGS", "C1"}}),
         .answers = {"Y", "1"},
         .expectedTrace = kToDialler + dialled(98) +
                          "[c1]Local operation not possible. Press any key to continue.\n"
                          "<key>[c7]{end}",
         .flagsAfter = kFlagC | kFlag1,
         .errorLevel = 98});
    // Exit 9: no FOSSIL driver.
    rows.push_back(
        {.name = "NoFossilDriver",
         .settings = with({}),
         .answers = {"Y", "1"},
         .expectedTrace = kToDialler + dialled(96) + "[c1]Fossil driver not loaded.{hangUp}",
         .flagsAfter = kFlagZ,
         .errorLevel = 96});
    // Exit 10: the dial failed; logged before it is shown.
    rows.push_back({.name = "DialFailed",
                    .settings = with({}),
                    .answers = {"Y", "1"},
                    .expectedTrace = kToDialler + dialled(97) +
                                     "[c1]{log0:Ringcheck failed for user Jane Doe}"
                                     "Ringcheck failed for user Jane Doe\n{hangUp}",
                    .flagsAfter = kFlagZ,
                    .errorLevel = 97});
    // Exit 11: the modem did not answer; shown before it is logged.
    rows.push_back({.name = "ModemNotResponding",
                    .settings = with({}),
                    .answers = {"Y", "1"},
                    .expectedTrace = kToDialler + dialled(95) +
                                     "[c1]Modem initialisation error. Didn't respond\n"
                                     "{log0:Modem initialisation error. Didn't respond}{hangUp}",
                    .flagsAfter = kFlagZ,
                    .errorLevel = 95});
    // Exit 12: any other exit code.
    rows.push_back(
        {.name = "OtherExitCode",
         .settings = with({}),
         .answers = {"Y", "1"},
         .expectedTrace = kToDialler + dialled(2) +
                          "[c1]Error 2 while shelling dialing program\n"
                          "{log0:Error while shelling dialing program. Errorlevel 2}{hangUp}",
         .flagsAfter = kFlagZ,
         .errorLevel = 2});
    // Exit 12: a command over 79 characters is refused as the dialer's 99;
    // the dialer never runs, the attempt flags are set all the same.
    rows.push_back(
        {.name = "OverLongCommandRefused",
         .settings = with({{"ATMPTFLAGS", "A"}, {"MODEMINIT", "AT&F&C1&D2X4E0V1S0"}}),
         .answers = {"Y", "1"},
         .expectedTrace = kToDialler + kCodeShown +
                          "[c1]Error 99 while shelling dialing program\n"
                          "{log0:Error while shelling dialing program. Errorlevel 99}{hangUp}",
         .flagsAfter = kFlagA,
         .voiceNumber = "0049-1234-5678901234"});
    // Exit 12: the longest number a record holds (79 characters) is refused
    // the same way.
    rows.push_back(
        {.name = "LongestNumberRefused",
         .settings = with({}),
         .answers = {"Y", "1"},
         .expectedTrace = kToDialler + kCodeShown +
                          "[c1]Error 99 while shelling dialing program\n"
                          "{log0:Error while shelling dialing program. Errorlevel 99}{hangUp}",
         .flagsAfter = kFlagZ,
         .voiceNumber = std::string(79, '9')});
    // Exit 13: three wrong codes, a note, no fourth try; attempt flags stay.
    rows.push_back({.name = "ThreeWrongCodes",
                    .settings = with({{"ATMPTFLAGS", "A"}}),
                    .answers = {"Y", "1", "40", "", "42x", "Y"},
                    .expectedTrace = kToVerify + entry("40") + kWrong + entry("") + kWrong +
                                     entry("42x") + kWrong +
                                     "[c7]m14\n<ask:YN=Y>{menu27:0 /T=Sysop, /S=Ringcheck}"
                                     "[c1]m11\n{adjust+30}{refresh}{hangUp}",
                    .flagsAfter = kFlagA});
    // Exit 14: right at once; attempt flags cleared, flags and level granted,
    // the stored record (unchanged) written.
    rows.push_back(
        {.name = "RightCode",
         .settings = with({{"ATMPTFLAGS", "a"}, {"SETFLAGS", "BA"}, {"SETLEVEL", "10"}}),
         .answers = {"Y", "1", "41"},
         .expectedTrace = kToVerify + entry("41") + success("Jane Doe,level=20,flags=00000000"),
         .flagsAfter = kFlagA | kFlagB,
         .levelAfter = 10});
    // Exit 14: right at the third try, written with leading blanks and zeros
    // and trailing letters; SETLEVEL above the stored level changes nothing.
    rows.push_back({.name = "RightCodeThirdTry",
                    .settings = with({{"SETLEVEL", "30"}}),
                    .answers = {"Y", "1", "1", "2", " 0041abc"},
                    .expectedTrace = kToVerify + entry("1") + kWrong + entry("2") + kWrong +
                                     entry(" 0041abc") +
                                     success("Jane Doe,level=20,flags=00000000")});
    // Exit 14 under the name in capitals: the dialer name follows it.
    rows.push_back({.name = "CapitalModuleName",
                    .settings = with({}),
                    .answers = {"Y", "1", "65577"},
                    .expectedTrace =
                        kToDialler + kCodeShown +
                        "{menu7:*N*H*Q*W*Y*SZUNKx.exe *P *B 5551234 15 ATZ ATE0V1X4H0 ATDP OK 3}"
                        "{errorlevel=0}" +
                        kVerifyStart + entry("65577") + success("Jane Doe,level=20,flags=00000000"),
                    .args = {"ZUNK"}});
    return rows;
}

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, RunsToItsEnding) {
    const DialogueCase& row = GetParam();
    TempDir folder;
    // Lower case on disk: the default "ZUNK.DAT" must find it.
    folder.write("zunk.dat", standardFile());
    CurrentFolder inFolder(folder.path());

    ScriptedHost host;
    host.settings = row.settings;
    host.answers.assign(row.answers.begin(), row.answers.end());
    host.errorLevel = row.errorLevel;
    setField(host.storedUser.name, "Jane Doe");
    setField(host.storedUser.voiceNumber, row.voiceNumber);
    setField(host.storedUser.dataNumber, row.dataNumber);
    host.storedUser.level = 20;
    host.liveUser = host.storedUser;
    host.liveUser.flags = row.flagsBefore;
    // The live record's texts differ: names and numbers come from the stored one.
    setField(host.liveUser.name, "Live Name");
    setField(host.liveUser.voiceNumber, "111");
    setField(host.liveUser.dataNumber, "222");

    std::vector<const char*> argv;
    for (const std::string& arg : row.args) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    CountingFileAccess files;
    FixedClock clock(1);  // the C runtime generator's first value for seed 1 is 41

    const int result =
        moduleMain(host, static_cast<std::int16_t>(row.args.size()), argv.data(), files, clock);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(legible(host.trace), legible(row.expectedTrace));
    EXPECT_EQ(host.callsAfterEnd, 0);
    EXPECT_TRUE(host.answers.empty()) << "unused answers";
    EXPECT_EQ(host.liveUser.flags, row.flagsAfter);
    EXPECT_EQ(host.liveUser.level, row.levelAfter);
    EXPECT_EQ(files.opens, row.fileOpened ? 1 : 0);
    EXPECT_EQ(files.closes, files.opens);
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, Dialogue, ::testing::ValuesIn(dialogueCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ringcheck

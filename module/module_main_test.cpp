// Start-up: arguments, the moments at which settings are read, the banner,
// and what the module makes of a host's odd records.

#include "module/module_main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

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

class StartUp : public ::testing::Test {
  protected:
    StartUp() {
        folder.write("zunk.dat", "MSG15\nHello <N>,\ncall <V>?\n*\nMSG13\nagain\n*\n");
        host.settings = {{"TESTFLAGS", "V"}};
        setField(host.storedUser.name, "Jane");
        setField(host.storedUser.voiceNumber, "555");
    }

    int run(std::vector<const char*> args) {
        const auto argc = static_cast<std::int16_t>(args.size());
        args.push_back(nullptr);
        return moduleMain(host, argc, args.data(), files, clock);
    }

    TempDir folder;
    CurrentFolder inFolder{folder.path()};
    ScriptedHost host;
    CountingFileAccess files;
    FixedClock clock{1};
};

const std::vector<std::string> kPass = {"DELAY",      "ATTEMPTS",  "MODEMRES",   "MODEMINIT",
                                        "RESPONSE",   "DIALCMD",   "ATMPTFLAGS", "NETNUMBER",
                                        "BOOLANSWER", "SYSOPAREA", "NONUMBERS"};

std::vector<std::string> keys(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Which settings a run looks up, by where it ends.
struct LookupCase {
    const char* name;
    std::vector<const char*> args;
    std::map<std::string, std::string> settings;  // besides TESTFLAGS "V"
    std::vector<std::string> answers;
    std::vector<std::string> keys;
    bool recordRead;
    int opens;
    int failedOpens;
    bool hungUp;
};

void PrintTo(const LookupCase& row, std::ostream* out) {
    *out << row.name;
}

class Lookups : public StartUp, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookups, OnlyTheKeysOfTheStepsReached) {
    const LookupCase& row = GetParam();
    host.settings.insert(row.settings.begin(), row.settings.end());
    host.answers.assign(row.answers.begin(), row.answers.end());
    EXPECT_EQ(run(row.args), 0);
    EXPECT_EQ(host.settingsRead, row.keys);
    EXPECT_EQ(host.trace.find("{read#") != std::string::npos, row.recordRead);
    EXPECT_EQ(files.opens, row.opens);
    EXPECT_EQ(files.failedOpens, row.failedOpens);
    EXPECT_EQ(files.closes, files.opens);
    EXPECT_EQ(host.hungUp, row.hungUp);
    EXPECT_TRUE(host.answers.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, Lookups,
    ::testing::Values(
        // A wrong name: only the board name, no record, no file.
        LookupCase{
            "WrongNameReadsOnlyTheBoardName", {"ZUNKY"}, {}, {}, {"BBSNAME"}, false, 0, 0, false},
        // A missing file is reported before any setting of the pass.
        LookupCase{"MissingFileIsReportedBeforeOtherSettings",
                   {"zunk", "NONE.DAT"},
                   {},
                   {},
                   {"BBSNAME", "TESTFLAGS"},
                   true,
                   0,
                   1,
                   false},
        // Stopped at the attempt gate: the pass follows the open file.
        LookupCase{"SettingsPassFollowsTheOpenFile",
                   {"zunk"},
                   {{"ATMPTFLAGS", ""}},
                   {"Y", "N"},
                   keys({{"BBSNAME", "TESTFLAGS"}, kPass}),
                   true,
                   1,
                   0,
                   true},
        // A right code: the success lookups come last.
        LookupCase{"SuccessReadsItsSettingsLast",
                   {"zunk"},
                   {{"ATMPTFLAGS", "Z"}},
                   {"Y", "1", "41"},
                   keys({{"BBSNAME", "TESTFLAGS"}, kPass, {"ATMPTFLAGS", "SETFLAGS", "SETLEVEL"}}),
                   true,
                   1,
                   0,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each lookup marked in the trace where it happens: BBSNAME before the name
// test, TESTFLAGS after the record is read, the pass after the banner and
// before the first question.
TEST_F(StartUp, SettingsReadAtTheirSteps) {
    host.settings["ATMPTFLAGS"] = "";
    host.answers = {"Y", "N"};
    host.onSetting = [this](const std::string& key) { host.trace += "{setting:" + key + "}"; };
    EXPECT_EQ(run({"zunk"}), 0);
    const std::string rule(80, '\xC4');
    const std::string banner =
        "\f[c7][@1,1]" + rule + "[c2][@1,2]Ringcheck 1.00[@69,2]PROBOARD BBS" + "[c7][@1,3]" + rule;
    std::string pass;
    for (const std::string& key : kPass) {
        pass += "{setting:" + key + "}";
    }
    EXPECT_EQ(host.trace, "{setting:BBSNAME}{read#7}{setting:TESTFLAGS}" + banner + pass +
                              "[@1,4][c7]Hello Jane,\ncall 555?\n<ask:YN=Y>" + banner +
                              "[@1,4][c7]again\n<ask:YN=N>{hangUp}");
}

struct ArgumentCase {
    const char* name;
    std::vector<const char*> args;
    bool opened;        // a text data file found and opened
    std::string shown;  // part of the screen
};

void PrintTo(const ArgumentCase& row, std::ostream* out) {
    *out << row.name;
}

class Arguments : public StartUp, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(Arguments, NameTheTextFile) {
    folder.write("other.dat", "MSG15\nother\n*\n");
    host.settings["ATMPTFLAGS"] = "";
    host.answers = {"Y", "N"};
    EXPECT_EQ(run(GetParam().args), 0);
    EXPECT_EQ(files.opens, GetParam().opened ? 1 : 0);
    EXPECT_EQ(files.closes, files.opens);
    EXPECT_NE(host.screen().find(GetParam().shown), std::string::npos) << host.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Arguments,
    ::testing::Values(
        // No argument: ZUNK.DAT.
        ArgumentCase{"NoArgument", {"zunk"}, true, "Hello Jane,\ncall 555?\n"},
        // Exactly one names the file (found in other letter case).
        ArgumentCase{"OneArgumentNamesTheFile", {"zunk", "OTHER.DAT"}, true, "other\n"},
        // Two or more are ignored: ZUNK.DAT.
        ArgumentCase{
            "TwoArgumentsIgnored", {"zunk", "other.dat", "x"}, true, "Hello Jane,\ncall 555?\n"},
        // The longest name textFileName holds.
        ArgumentCase{
            "NineteenCharacters", {"zunk", "./././././zunk.dat"}, true, "Hello Jane,\ncall 555?\n"},
        // One more is refused, never cut: reported as missing.
        ArgumentCase{"TwentyCharactersRefused",
                     {"zunk", "././././././zunk.dat"},
                     false,
                     "Ringcheck textdata file missing. Press any key to continue.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, NoArgumentZeroIsAWrongName) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(host.trace,
              "\n\nSorry, this pex file MUST have the name ZUNK.PEX!!\n"
              "Press any key to continue.\n<key>{end}");
}

struct BannerCase {
    const char* name;
    const char* bbsName;
    std::string shown;  // from the cursor move to the name
};

void PrintTo(const BannerCase& row, std::ostream* out) {
    *out << row.name;
}

class Banner : public StartUp, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, NameEndsInColumnEighty) {
    host.settings["BBSNAME"] = GetParam().bbsName;
    run({"zunk", "NONE.DAT"});
    const std::string rule(80, '\xC4');
    EXPECT_EQ(host.trace, "{read#7}\f[c7][@1,1]" + rule + "[c2][@1,2]Ringcheck 1.00" +
                              GetParam().shown + "[c7][@1,3]" + rule +
                              "[c1]Ringcheck textdata file missing. Press any key to "
                              "continue.\n<key>{end}");
}

INSTANTIATE_TEST_SUITE_P(Names, Banner,
                         ::testing::Values(
                             // Lower case shown in upper case, ending in column 80.
                             BannerCase{"EightLetters", "abcdefgh", "[@73,2]ABCDEFGH"},
                             // Nothing after the title: the cursor goes to column 81.
                             BannerCase{"Empty", "", "[@81,2]"},
                             // The longest name fills columns 47 to 80.
                             BannerCase{"ThirtyFour", "0123456789012345678901234567890123",
                                        "[@47,2]0123456789012345678901234567890123"},
                             // Over-long: the host cuts it to 34 for the 35-byte buffer.
                             BannerCase{"Longer", "0123456789012345678901234567890123456",
                                        "[@47,2]0123456789012345678901234567890123"},
                             // Percent signs are text, never a format.
                             BannerCase{"PercentSigns", "%s %n board", "[@70,2]%S %N BOARD"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, DefaultBoardName) {
    host.settings.erase("BBSNAME");
    run({"zunk", "NONE.DAT"});
    EXPECT_NE(host.trace.find("[@69,2]PROBOARD BBS[c7]"), std::string::npos);
}

TEST_F(StartUp, UnreadableRecordLeavesItEmpty) {
    host.recordReadable = false;
    host.settings["ATMPTFLAGS"] = "";
    host.answers = {"Y", "N"};
    run({"zunk"});
    EXPECT_NE(host.screen().find("Hello ,\ncall ?\n"), std::string::npos);
}

TEST_F(StartUp, UnterminatedRecordFieldsStayInside) {
    std::memset(host.storedUser.name, 'n', sizeof host.storedUser.name);
    std::memset(host.storedUser.voiceNumber, '5', sizeof host.storedUser.voiceNumber);
    host.settings["ATMPTFLAGS"] = "";
    host.answers = {"Y", "N"};
    run({"zunk"});
    EXPECT_NE(host.screen().find("Hello " + std::string(79, 'n') + ",\ncall " +
                                 std::string(79, '5') + "?\n"),
              std::string::npos);
}

}  // namespace
}  // namespace ringcheck

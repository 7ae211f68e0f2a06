#include "host/check/settings_check.h"

#include <gtest/gtest.h>

namespace boardcheck {
namespace {

struct SettingsCase {
    std::string name;
    std::string text;
    std::vector<std::string> expected;  // each finding begins with its entry
};

class SettingsCheck : public ::testing::TestWithParam<SettingsCase> {
  protected:
    ringcheck::ModuleSettings run(const std::string& text, std::vector<std::string>& found) {
        const bbshost::BoardConfigRead read = bbshost::readBoardConfig(text, "settings.ini");
        EXPECT_TRUE(read.faults.empty());
        Findings findings;
        ringcheck::ModuleSettings effective = checkSettings(read.config, "settings.ini", findings);
        for (const Finding& finding : findings) {
            found.push_back(formatFinding(finding));
        }
        return effective;
    }
};

TEST_P(SettingsCheck, ReportsValuesTheModuleWouldMisread) {
    std::vector<std::string> found;
    run(GetParam().text, found);
    ASSERT_EQ(found.size(), GetParam().expected.size()) << ::testing::PrintToString(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].rfind(GetParam().expected[i], 0), 0u)
            << found[i] << "\nwanted: " << GetParam().expected[i];
    }
}

const std::string kName40(40, 'N');

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCheck,
    ::testing::Values(
        // A full, sound set.
        SettingsCase{"Clean",
                     "[zunk]\nBBSNAME=Night Owl\nTESTFLAGS=V\nDELAY=20\nATTEMPTS=3\nMODEMRES=ATZ\n"
                     "MODEMINIT=ATE0V1X4H0\nRESPONSE=OK\nDIALCMD=ATDT\nATMPTFLAGS=w1\n"
                     "NETNUMBER=030\nBOOLANSWER=jn\nSYSOPAREA=1\nNONUMBERS=0900 118\n"
                     "SETFLAGS=Vz6\nSETLEVEL=20\n",
                     {}},
        // Too long: the number it is cut to, and what is left of it.
        SettingsCase{"CutBbsName",
                     "[zunk]\nBBSNAME=" + kName40 + "\n",
                     {"settings.ini:2: BBSNAME is 40 characters, longer than its 34: the module "
                      "would cut it to 34, \"" +
                      std::string(34, 'N') + "\""}},
        // The two-key BOOLANSWER holds no third key.
        SettingsCase{"CutBoolAnswer",
                     "[zunk]\nBOOLANSWER=yes\n",
                     {"settings.ini:2: BOOLANSWER is 3 characters, longer than its 2: the module "
                      "would cut it to 2, \"ye\""}},
        // A flag list is checked as cut: the "7" past the 39th character is gone.
        SettingsCase{"FlagsCheckedAsCut",
                     "[zunk]\nSETFLAGS=" + std::string(39, 'A') + "7\n",
                     {"settings.ini:2: SETFLAGS is 40 characters"}},
        // A character that names no flag at all.
        SettingsCase{"NoFlag", "[zunk]\nTESTFLAGS=A7\n", {"settings.ini:2: TESTFLAGS holds \"7\""}},
        // "0" is no flag character, though the module's arithmetic takes it as Z.
        SettingsCase{"ZeroIsZ",
                     "[zunk]\nATMPTFLAGS=0\n",
                     {"settings.ini:2: ATMPTFLAGS holds \"0\", which is no flag character (the "
                      "module takes it as Z)"}},
        // The six characters after "Z" fall on flags 1 to 6.
        SettingsCase{"AfterZAreDigitFlags",
                     "[zunk]\nATMPTFLAGS=[`\n",
                     {"settings.ini:2: ATMPTFLAGS holds \"[\", which is no flag character (the "
                      "module takes it as 1)",
                      "settings.ini:2: ATMPTFLAGS holds \"`\", which is no flag character (the "
                      "module takes it as 6)"}},
        // A blank in a flag list is a flag never held.
        SettingsCase{"BlankInFlags",
                     "[zunk]\nSETFLAGS=A B\n",
                     {"settings.ini:2: SETFLAGS holds \" \", which is no flag character (a blank"}},
        // A blank splits a value handed to the dialer into two words.
        SettingsCase{
            "BlankInDelay", "[zunk]\nDELAY=1 5\n", {"settings.ini:2: DELAY holds a blank"}},
        // An empty value handed to the dialer is no word at all.
        SettingsCase{
            "EmptyDialCmd", "[zunk]\n; dial\nDIALCMD=\n", {"settings.ini:3: DIALCMD is empty"}},
        // MODEMINIT holds 19 characters; the dialer takes 18.
        SettingsCase{"InitTooLongForDialer",
                     "[zunk]\nMODEMINIT=ATE0V1X4H0S0=0&C1&D\n",
                     {"settings.ini:2: MODEMINIT is 19 characters: the dialer takes modem "
                      "commands of at most 18"}},
        // The set name matches in any case; other sets are not the module's.
        SettingsCase{"SetNameCase",
                     "[other]\nDELAY=\n[ZUNK]\ndelay=1 5\n",
                     {"settings.ini:4: DELAY holds a blank"}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST(CheckedSettings, AbsentKeysTakeTheirDefaultsAndLongOnesAreCut) {
    const std::string text = "[zunk]\nMODEMRES=AT&F\nDIALCMD=ATDT12345678\n";
    const bbshost::BoardConfigRead read = bbshost::readBoardConfig(text, "settings.ini");
    ASSERT_TRUE(read.faults.empty());
    Findings findings;
    const ringcheck::ModuleSettings effective =
        checkSettings(read.config, "settings.ini", findings);
    EXPECT_STREQ(effective.modemRes, "AT&F");
    EXPECT_STREQ(effective.modemInit, "ATE0V1X4H0");
    EXPECT_STREQ(effective.dialCmd, "ATDT12345");
    EXPECT_STREQ(effective.delay, "15");
    EXPECT_STREQ(effective.netNumber, "");
}

}  // namespace
}  // namespace boardcheck

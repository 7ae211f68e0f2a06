#include "host/board/settings_file.h"

#include <gtest/gtest.h>

namespace bbshost {
namespace {

TEST(SettingsFile, FindsValuesBySetAndKeyKeepingBlanksAfterTheEquals) {
    SettingsFile settings;
    auto error = parseSettings(
        "; board settings\r\n"
        "[zunk]\r\n"
        "BBSNAME=The Board \r\n"
        "DELAY = 5\n"
        "EMPTY=\n"
        "INIT=AT=1\n"
        "\n"
        "[other]\n"
        "BBSNAME=Elsewhere",
        "settings.ini", settings);
    ASSERT_FALSE(error) << describeBoardError(*error);
    // Everything after the first "=" is the value; a trailing blank stays, a CR goes.
    EXPECT_EQ(*findSetting(settings, "zunk", "BBSNAME"), "The Board ");
    EXPECT_EQ(*findSetting(settings, "zunk", "DELAY"), " 5");
    EXPECT_EQ(*findSetting(settings, "zunk", "EMPTY"), "");
    EXPECT_EQ(*findSetting(settings, "zunk", "INIT"), "AT=1");
    // Set names and keys match in either case.
    EXPECT_EQ(*findSetting(settings, "ZUNK", "bbsname"), "The Board ");
    EXPECT_EQ(*findSetting(settings, "other", "BBSNAME"), "Elsewhere");
    EXPECT_EQ(findSetting(settings, "zunk", "ATTEMPTS"), nullptr);
    EXPECT_EQ(findSetting(settings, "missing", "BBSNAME"), nullptr);
}

// A settings.ini saved by Windows Notepad starts with a UTF-8 byte-order
// mark; the first set is found as if it were not there.
TEST(SettingsFile, AByteOrderMarkBeforeTheFirstLineIsNotPartOfIt) {
    SettingsFile settings;
    auto error = parseSettings("\xEF\xBB\xBF[zunk]\r\nTESTFLAGS=V\r\n", "settings.ini", settings);
    ASSERT_FALSE(error) << describeBoardError(*error);
    ASSERT_NE(findSetting(settings, "zunk", "TESTFLAGS"), nullptr);
    EXPECT_EQ(*findSetting(settings, "zunk", "TESTFLAGS"), "V");
    // A mark before a key line of its own is read the same way.
    error = parseSettings("\xEF\xBB\xBF; comment\n[zunk]\nDELAY=5\n", "settings.ini", settings);
    ASSERT_FALSE(error) << describeBoardError(*error);
    EXPECT_EQ(*findSetting(settings, "zunk", "DELAY"), "5");
}

TEST(SettingsFile, EmptyTextHasNoSets) {
    SettingsFile settings;
    EXPECT_FALSE(parseSettings("", "settings.ini", settings));
    EXPECT_TRUE(settings.sets.empty());
}

struct BadSettings {
    const char* text;
    int line;
    BoardProblem problem;
};

class SettingsFaults : public ::testing::TestWithParam<BadSettings> {};

TEST_P(SettingsFaults, NameTheLineAndTheReason) {
    SettingsFile settings;
    auto error = parseSettings(GetParam().text, "settings.ini", settings);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, "settings.ini");
    EXPECT_EQ(error->line, GetParam().line);
    EXPECT_EQ(error->problem, GetParam().problem);
    EXPECT_TRUE(settings.sets.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFaults,
    ::testing::Values(
        // a key before any set
        BadSettings{"DELAY=5\n[zunk]\n", 1, BoardProblem::kOutsideSection},
        // no "=" at all
        BadSettings{"[zunk]\nDELAY 5\n", 2, BoardProblem::kNoEquals},
        // nothing before the "="
        BadSettings{"[zunk]\n=5\n", 2, BoardProblem::kEmptyKey},
        // unclosed and empty headers
        BadSettings{"[zunk\n", 1, BoardProblem::kBadSectionHeader},
        BadSettings{"[ ]\n", 1, BoardProblem::kBadSectionHeader},
        // the same key twice, in another case
        BadSettings{"[zunk]\nDELAY=5\ndelay=6\n", 3, BoardProblem::kDuplicateKey},
        BadSettings{"[zunk]\n[ZUNK]\n", 2, BoardProblem::kDuplicateSection},
        // an escape character would reach the modem or the screen
        BadSettings{"[zunk]\nMODEMINIT=AT\x1b[2J\n", 2, BoardProblem::kControlCharacter},
        // a lone CR inside a line is not a line end
        BadSettings{"[zunk]\nA=1\rB=2\n", 2, BoardProblem::kControlCharacter}));

TEST(SettingsFile, NulInsideAValueIsRefused) {
    SettingsFile settings;
    auto error = parseSettings(std::string_view("[zunk]\nA=1\0x\n", 13), "settings.ini", settings);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem, BoardProblem::kControlCharacter);
    EXPECT_EQ(describeBoardError(*error), "settings.ini:2: holds a control character (code 0)");
}

}  // namespace
}  // namespace bbshost

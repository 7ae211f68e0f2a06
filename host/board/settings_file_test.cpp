#include "host/board/settings_file.h"

#include <gtest/gtest.h>

namespace bbshost {
namespace {

TEST(SettingsFile, FindsValuesBySetAndKeyKeepingBlanksAfterTheEquals) {
    auto read = parseSettings(
        "; board settings\r\n"
        "[zunk]\r\n"
        "BBSNAME=The Board \r\n"
        "DELAY = 5\n"
        "EMPTY=\n"
        "INIT=AT=1\n"
        "\n"
        "[other]\n"
        "BBSNAME=Elsewhere",
        "settings.ini");
    ASSERT_TRUE(read) << describeBoardError(read.fault());
    const SettingsFile& settings = *read;
    auto value = [&](const char* set, const char* key) {
        return findSetting(settings, set, key)->value;
    };
    // Everything after the first "=" is the value; a trailing blank stays, a CR goes.
    EXPECT_EQ(value("zunk", "BBSNAME"), "The Board ");
    EXPECT_EQ(value("zunk", "DELAY"), " 5");
    EXPECT_EQ(value("zunk", "EMPTY"), "");
    EXPECT_EQ(value("zunk", "INIT"), "AT=1");
    // Set names and keys match in either case.
    EXPECT_EQ(value("ZUNK", "bbsname"), "The Board ");
    EXPECT_EQ(value("other", "BBSNAME"), "Elsewhere");
    EXPECT_EQ(findSetting(settings, "zunk", "ATTEMPTS"), nullptr);
    EXPECT_EQ(findSetting(settings, "missing", "BBSNAME"), nullptr);
    // Each value keeps its line, so a fault in it can be named there.
    EXPECT_EQ(findSetting(settings, "zunk", "DELAY")->line, 4);
    EXPECT_EQ(findSetting(settings, "other", "BBSNAME")->line, 9);
    EXPECT_EQ(findSettingsSet(settings, "other")->line, 8);
}

// A settings.ini saved by Windows Notepad starts with a UTF-8 byte-order
// mark; the first set is found as if it were not there.
TEST(SettingsFile, AByteOrderMarkBeforeTheFirstLineIsNotPartOfIt) {
    auto read = parseSettings("\xEF\xBB\xBF[zunk]\r\nTESTFLAGS=V\r\n", "settings.ini");
    ASSERT_TRUE(read) << describeBoardError(read.fault());
    ASSERT_NE(findSetting(*read, "zunk", "TESTFLAGS"), nullptr);
    EXPECT_EQ(findSetting(*read, "zunk", "TESTFLAGS")->value, "V");
    // A mark before a key line of its own is read the same way.
    read = parseSettings("\xEF\xBB\xBF; comment\n[zunk]\nDELAY=5\n", "settings.ini");
    ASSERT_TRUE(read) << describeBoardError(read.fault());
    EXPECT_EQ(findSetting(*read, "zunk", "DELAY")->value, "5");
}

TEST(SettingsFile, EmptyTextHasNoSets) {
    auto read = parseSettings("", "settings.ini");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->sets.empty());
}

struct BadSettings {
    const char* text;
    int line;
    BoardProblem problem;
};

class SettingsFaults : public ::testing::TestWithParam<BadSettings> {};

TEST_P(SettingsFaults, NameTheLineAndTheReason) {
    auto read = parseSettings(GetParam().text, "settings.ini");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.fault().file, "settings.ini");
    EXPECT_EQ(read.fault().line, GetParam().line);
    EXPECT_EQ(read.fault().problem, GetParam().problem);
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
    auto read = parseSettings(std::string_view("[zunk]\nA=1\0x\n", 13), "settings.ini");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.fault().problem, BoardProblem::kControlCharacter);
    EXPECT_EQ(describeBoardError(read.fault()),
              "settings.ini:2: holds a control character (code 0)");
}

}  // namespace
}  // namespace bbshost

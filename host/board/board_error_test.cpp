#include "host/board/board_error.h"

#include <gtest/gtest.h>

#include <string>

#include "host/board/settings_file.h"
#include "host/board/users_file.h"

namespace bbshost {
namespace {

// The faulty line holds another user's secret; the message is the file,
// the line and the reason, and the secret is in none of it.
struct SecretInAFaultyLine {
    const char* name;
    bool users;  // users.ini, else settings.ini
    std::string text;
    const char* message;  // the whole message
};

class FaultMessages : public ::testing::TestWithParam<SecretInAFaultyLine> {};

TEST_P(FaultMessages, NameFileAndLineButNeverTheLinesText) {
    std::optional<BoardError> error;
    if (GetParam().users) {
        UsersFile users;
        if (auto parsed = parseUsers(GetParam().text, "users.ini", users); !parsed) {
            error = parsed.fault();
        }
    } else {
        auto settings = parseSettings(GetParam().text, "settings.ini");
        if (!settings) {
            error = settings.fault();
        }
    }
    ASSERT_TRUE(error);
    const std::string message = describeBoardError(*error);
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultMessages,
    ::testing::Values(
        // a password typed without its "=" in another user's section
        SecretInAFaultyLine{"NoEquals", true,
                            "[user 0]\nname=Jane\n[user 1]\nname=Bob\npassword hunter2-SECRET\n",
                            "users.ini:5: line is not a comment, a [section] or KEY=value"},
        // the same in settings.ini
        SecretInAFaultyLine{"SettingsNoEquals", false, "[zunk]\nmodem pin SECRET\n",
                            "settings.ini:2: line is not a comment, a [section] or KEY=value"},
        // a secret where a level should be
        SecretInAFaultyLine{"Level", true, "[user 1]\nlevel=SECRET\n",
                            "users.ini:2: level is not a number from 0 to 65535"},
        // ... and where the flags should be
        SecretInAFaultyLine{"Flags", true, "[user 1]\nflags=SECRET!\n",
                            "users.ini:2: flags may hold only the letters A to Z and the digits "
                            "1 to 6"},
        // an unclosed header
        SecretInAFaultyLine{"Header", false, "[SECRET\n",
                            "settings.ini:1: section header is not of the form [name]"},
        // a section that is no record
        SecretInAFaultyLine{"Section", true, "[SECRET 1]\n",
                            "users.ini:1: section is not of the form [user N]"},
        // nothing before the "="
        SecretInAFaultyLine{"EmptyKey", true, "[user 1]\n=SECRET\n",
                            "users.ini:2: line has no key before the \"=\""},
        // a key twice, before any section, and a section twice
        SecretInAFaultyLine{"DuplicateKey", false, "[zunk]\nSECRET=1\nsecret=2\n",
                            "settings.ini:3: key appears twice in this section"},
        SecretInAFaultyLine{"OutsideSection", true, "SECRET=1\n",
                            "users.ini:1: KEY=value line comes before the first [section]"},
        SecretInAFaultyLine{"DuplicateSet", false, "[SECRET]\n[secret]\n",
                            "settings.ini:2: section appears twice"},
        // a record twice is named by its number, as read
        SecretInAFaultyLine{"DuplicateRecord", true, "[user 7]\n[USER  07]\n",
                            "users.ini:2: section appears twice (user 7)"},
        // a name too long is named by the field, not the line
        SecretInAFaultyLine{"TooLong", true, "[user 1]\nNAME=" + std::string(80, 'x') + "\n",
                            "users.ini:2: value is longer than 79 characters (name)"},
        // a control character by its code
        SecretInAFaultyLine{"Control", true, "[user 1]\nname=SECRET\x1b[2J\n",
                            "users.ini:2: holds a control character (code 27)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bbshost

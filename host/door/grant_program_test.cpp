/*
 * Checks how a grant command becomes an argument vector and how the time limit is read. Single
 * tests cover commands that are accepted, and two parameterised tables hold the refusals and the
 * time limits. The refusal tests compare the full message, so a change of wording in the code must
 * be made here too. They also fill the output with a marker value first, which shows that a
 * refusal leaves it alone.
 */
#include "host/door/grant_program.h"

#include <gtest/gtest.h>

namespace bbshost::door {
namespace {

// Flags run down from the top bit: A is bit 31, and V, 21 letters later, is bit 10. The 26 letters
// end at bit 6, so the digits 1 to 6 take bits 5 to 0 and flag 2 is bit 4.
constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kFlag2 = 1u << 4;

// Three flags from both ranges, so that %F must give letters before digits: "AV2". The blank in
// the name would show a value being split.
const GrantValues kValues{7, "Jo Caller", 50, kA | kV | kFlag2, 3};

// The double blank and the tab must each count as one separator. "--node=%N" and "100%%" show that
// a placeholder may stand inside a word, with text before it.
TEST(GrantProgram, PlaceholdersGoIntoEachWordAfterTheSplit) {
    std::vector<std::string> argv;
    auto error =
        grantArguments("/usr/local/bin/grant-access  %U\t%L %F --node=%N 100%%", kValues, argv);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(argv, (std::vector<std::string>{"/usr/local/bin/grant-access", "7", "50", "AV2",
                                              "--node=3", "100%"}));
}

// If the empty word were dropped, the user number would move into the place where the program
// expects the flags.
TEST(GrantProgram, NoFlagsIsAnEmptyArgumentNotAMissingOne) {
    std::vector<std::string> argv;
    ASSERT_FALSE(grantArguments("/bin/grant %F %U", GrantValues{7, "Jo", 50, 0, 3}, argv));
    EXPECT_EQ(argv, (std::vector<std::string>{"/bin/grant", "", "7"}));
}

struct BadGrant {
    const char* command;
    const char* refusal;
};

class GrantFaults : public ::testing::TestWithParam<BadGrant> {};

TEST_P(GrantFaults, AreRefusedWithOneLine) {
    // The marker must still be there after the refusal, also for "/bin/grant %P", where the first
    // word has been filled by the time the second one fails.
    std::vector<std::string> argv = {"untouched"};
    auto error = grantArguments(GetParam().command, kValues, argv);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, GetParam().refusal);
    EXPECT_EQ(argv, std::vector<std::string>{"untouched"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, GrantFaults,
    ::testing::Values(
        BadGrant{"", "GRANT names no program"}, BadGrant{"  \t ", "GRANT names no program"},
        // PATH is not searched: the BBS's folder would decide what runs
        BadGrant{"grant-access %U",
                 "GRANT program \"grant-access\" is not a path from \"/\" (the door does not "
                 "search PATH)"},
        BadGrant{"/bin/grant %P",
                 "GRANT has \"%P\", which stands for nothing (%U, %A, %L, %F, %N or %%)"},
        BadGrant{"/bin/grant 100%",
                 "GRANT has \"%\", which stands for nothing (%U, %A, %L, %F, %N or %%)"},
        // the caller's name "../../usr/bin/touch" would pick the program
        BadGrant{"/srv/%A --verified",
                 "GRANT program \"/srv/%A\" holds a placeholder: a caller's name or number "
                 "would choose the program (placeholders belong in the arguments)"},
        BadGrant{"/srv/grant-%U",
                 "GRANT program \"/srv/grant-%U\" holds a placeholder: a caller's name or "
                 "number would choose the program (placeholders belong in the arguments)"}));

TEST(GrantProgram, APercentSignOfItsOwnMayStandInTheProgramsName) {
    std::vector<std::string> argv;
    // The check of the program's word lets the pair through, and the filling pass then makes it
    // one "%".
    ASSERT_FALSE(grantArguments("/srv/100%%grant %A", kValues, argv));
    EXPECT_EQ(argv[0], "/srv/100%grant");
}

// GRANTSECONDS: each row a value as the sysop wrote it.
struct SecondsCase {
    const char* text;  // nullptr: absent
    long seconds;      // 0: refused
};

class GrantSeconds : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(GrantSeconds, AreTakenOrRefusedWithOneLine) {
    // A null row becomes "" here for the sake of the message; the call below still passes null, so
    // absent and empty remain two cases.
    std::string text = GetParam().text ? GetParam().text : "";
    // No accepted row gives -1, so it shows whether the function wrote a value.
    long seconds = -1;
    auto error = grantSeconds(GetParam().text ? &text : nullptr, seconds);
    if (GetParam().seconds == 0) {
        ASSERT_TRUE(error);
        EXPECT_EQ(*error,
                  "GRANTSECONDS is \"" + text + "\", not a whole number of seconds from 1 to 3600");
        EXPECT_EQ(seconds, -1);
    } else {
        EXPECT_FALSE(error) << *error;
        EXPECT_EQ(seconds, GetParam().seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GrantSeconds,
                         ::testing::Values(SecondsCase{nullptr, 30},     // absent: the default
                                           SecondsCase{"5", 5},          // as written
                                           SecondsCase{" 3600 ", 3600},  // blanks around
                                           SecondsCase{"0", 0},          // no time at all
                                           SecondsCase{"3601", 0},       // past an hour
                                           SecondsCase{"-5", 0},         // a sign
                                           SecondsCase{"30s", 0},        // a unit
                                           SecondsCase{"", 0}));         // empty

}  // namespace
}  // namespace bbshost::door

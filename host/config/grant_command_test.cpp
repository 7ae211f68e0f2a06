/*
 * Pins down how a GRANT command line is split, checked and filled in, by comparing whole argument
 * lists and whole fault texts. Accepted commands go through argumentsOf, which parses and
 * substitutes in one go; refused ones are rows of a table fed to a single parameterised test, so
 * rewording a fault means changing its row as well.
 */
#include "host/config/grant_command.h"

#include <gtest/gtest.h>

namespace bbshost {
namespace {

constexpr FlagSet kA = FlagSet::flagA();
// V is 21 letters after A, hence the shift by 21 from the top bit; with A and bit 4 the set is
// expected to print as "AV2".
constexpr FlagSet kV(0x80000000u >> 21);
constexpr FlagSet kFlag2(1u << 4);

const GrantValues kValues{7, "Jo Caller", 50, kA | kV | kFlag2, 3};

std::vector<std::string> argumentsOf(const std::string& text, const GrantValues& values) {
    auto command = parseGrantCommand(text);
    // A function that returns a value cannot use ASSERT, so a refused command goes on to yield an
    // empty list, with its fault's text in the failure message.
    EXPECT_TRUE(command) << command.fault().text;
    return command ? grantArguments(*command, values) : std::vector<std::string>{};
}

TEST(GrantProgram, PlaceholdersGoIntoEachWordAfterTheSplit) {
    EXPECT_EQ(argumentsOf("/usr/local/bin/grant-access  %U\t%L %F --node=%N 100%%", kValues),
              (std::vector<std::string>{"/usr/local/bin/grant-access", "7", "50", "AV2", "--node=3",
                                        "100%"}));
}

// Dropping the empty word would move the 7 of %U from second argument to first.
TEST(GrantProgram, NoFlagsIsAnEmptyArgumentNotAMissingOne) {
    EXPECT_EQ(argumentsOf("/bin/grant %F %U", GrantValues{7, "Jo", 50, FlagSet(), 3}),
              (std::vector<std::string>{"/bin/grant", "", "7"}));
}

// A caller's name holding a placeholder stays text: values are put in once.
TEST(GrantProgram, AValueIsNeverReadForPlaceholders) {
    EXPECT_EQ(argumentsOf("/bin/grant %A", GrantValues{7, "100%U %%", 50, FlagSet(), 3}),
              (std::vector<std::string>{"/bin/grant", "100%U %%"}));
}

struct BadGrant {
    const char* command;
    const char* refusal;
};

class GrantFaults : public ::testing::TestWithParam<BadGrant> {};

TEST_P(GrantFaults, AreRefusedWithOneLine) {
    auto command = parseGrantCommand(GetParam().command);
    // Stops here if the command was accepted, as there would be no fault to read below.
    ASSERT_FALSE(command);
    EXPECT_EQ(command.fault().text, GetParam().refusal);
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

// "%%" gives the same character for any caller, so the rule against placeholders in the program
// leaves it alone.
TEST(GrantProgram, APercentSignOfItsOwnMayStandInTheProgramsName) {
    EXPECT_EQ(argumentsOf("/srv/100%%grant %A", kValues)[0], "/srv/100%grant");
}

}  // namespace
}  // namespace bbshost

#include "host/board_check/dial_command_check.h"

#include <gtest/gtest.h>

namespace boardcheck {
namespace {

EffectiveSettings with(std::initializer_list<std::pair<std::string, std::string>> changes) {
    EffectiveSettings settings = defaultSettings();
    for (const auto& [key, value] : changes) {
        for (auto& entry : settings.values) {
            if (entry.first == key) {
                entry.second = value;
            }
        }
    }
    return settings;
}

TEST(DialerCommandLength, DefaultsWithModuleZunkAre56PlusTheNumber) {
    EXPECT_EQ(dialerCommandLength("zunk", "5551234", defaultSettings()), 56u + 7u);
    EXPECT_EQ(dialerCommandLength("zunk", std::string(23, '1'), defaultSettings()), 79u);
    // Each value counts with its blank; the module name with "x.exe".
    EXPECT_EQ(dialerCommandLength("zunk", "1", with({{"DELAY", "120"}})), 56u + 1u + 1u);
    EXPECT_EQ(dialerCommandLength("callback", "1", defaultSettings()), 56u + 1u + 4u);
}

struct NumberCase {
    std::string name;
    std::string stored;
    EffectiveSettings settings;
    std::optional<std::string> dialled;
};

class NumberToDial : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberToDial, FollowsTheModulesScreening) {
    EXPECT_EQ(numberToDial(GetParam().stored, GetParam().settings), GetParam().dialled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberToDial,
    ::testing::Values(
        // No rules: dialled as stored.
        NumberCase{"Plain", "5551234", defaultSettings(), "5551234"},
        // The prefix and the one character after it go.
        NumberCase{"NetNumber", "030-123456", with({{"NETNUMBER", "030"}}), "123456"},
        NumberCase{"NetNumberNoSeparator", "0301234567", with({{"NETNUMBER", "030"}}), "234567"},
        // A number equal to the prefix stays; the prefix and one more becomes empty.
        NumberCase{"EqualsNetNumber", "030", with({{"NETNUMBER", "030"}}), "030"},
        NumberCase{"NetNumberPlusOne", "0301", with({{"NETNUMBER", "030"}}), std::nullopt},
        // Forbidden prefixes, after the NETNUMBER rule; a trailing space adds none.
        NumberCase{"Forbidden", "0900123", with({{"NONUMBERS", "118 0900 "}}), std::nullopt},
        NumberCase{"ForbiddenAfterNet", "030-0900",
                   with({{"NETNUMBER", "030"}, {"NONUMBERS", "09"}}), std::nullopt},
        // Two spaces: the second prefix begins with a space.
        NumberCase{"DoubleSpace", "118", with({{"NONUMBERS", "0900  118"}}), "118"},
        // Empty or split numbers are never dialled.
        NumberCase{"Empty", "", defaultSettings(), std::nullopt},
        NumberCase{"Blank", "555 1234", defaultSettings(), std::nullopt},
        // The blank after the prefix goes with it.
        NumberCase{"BlankAfterNet", "030 1234", with({{"NETNUMBER", "030"}}), "1234"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

}  // namespace
}  // namespace boardcheck

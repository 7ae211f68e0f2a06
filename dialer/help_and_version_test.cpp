#include "dialer/help_and_version.h"

#include <gtest/gtest.h>

#include "package_version.h"

namespace zunkx {
namespace {

struct CommandLine {
    const char* what;
    std::vector<const char*> argv;
    const char* begins;  // what the answer begins with; null: the dialer's own
};

void PrintTo(const CommandLine& c, std::ostream* out) {
    *out << c.what;
}

class HelpAndVersion : public ::testing::TestWithParam<CommandLine> {};

TEST_P(HelpAndVersion, AnswerOnlyALoneOption) {
    std::vector<const char*> argv = GetParam().argv;
    argv.push_back(nullptr);
    const std::optional<std::string> answer =
        helpOrVersion(static_cast<int>(argv.size() - 1), argv.data());
    if (GetParam().begins == nullptr) {
        EXPECT_FALSE(answer) << *answer;
        return;
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind(GetParam().begins, 0), 0u) << *answer;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HelpAndVersion,
    ::testing::Values(
        // the usage
        CommandLine{"Help", {"zunkx", "--help"}, "usage: zunkx PORT SPEED NUMBER"},
        // the name and the package's version
        CommandLine{"Version", {"zunkx", "--version"}, "zunkx (ringcheck) "},
        // with anything beside it the dialer reads its nine arguments
        CommandLine{"HelpAndMore", {"zunkx", "--help", "--version"}, nullptr},
        // the nine arguments, one of them "--help", are the dialer's
        CommandLine{"NineArguments",
                    {"zunkx", "1", "2400", "--help", "15", "ATZ", "ATE0", "ATDT", "OK", "3"},
                    nullptr},
        // nothing at all is the dialer's too (its "nine arguments needed")
        CommandLine{"NoArgument", {"zunkx"}, nullptr},
        // an option it does not know is no request either
        CommandLine{"Unknown", {"zunkx", "--verbose"}, nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(HelpAndVersion, TheVersionIsThePackages) {
    EXPECT_EQ(versionText(), std::string("zunkx (ringcheck) ") + ringcheck::kPackageVersion + "\n");
    EXPECT_NE(std::string(ringcheck::kPackageVersion), "");
}

}  // namespace
}  // namespace zunkx

#include "tools/modemsim/modem_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modemsim {
namespace {

bool parse(std::vector<std::string> args, Options* o, std::string* error) {
    args.insert(args.begin(), "modemsim");
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    return parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(ModemOptions, RepeatedDialResultsReplaceTheDefaultInOrder) {
    Options o;
    std::string error;
    ASSERT_TRUE(
        parse({"--link", "/tmp/m", "--dial-result", "BUSY", "--dial-result", ""}, &o, &error))
        << error;
    EXPECT_EQ(o.script.dialResults, (std::vector<std::string>{"BUSY", ""}));
    EXPECT_EQ(o.link, "/tmp/m");
}

TEST(ModemOptions, DtrRiseReplyIsTaken) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--link", "/tmp/m", "--dtr-rise-reply", "OK", "--dtr-rise-delay-ms", "300"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.script.dtrRiseReply, "OK");
    EXPECT_EQ(o.dtrRiseDelayMs, 300);
}

TEST(ModemOptions, DefaultsAreAPlainModem) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--link", "/tmp/m"}, &o, &error));
    EXPECT_EQ(o.script.dialResults, (std::vector<std::string>{"CONNECT 2400"}));
    EXPECT_TRUE(o.script.echo);
    EXPECT_FALSE(o.script.notReady);
    EXPECT_EQ(o.script.resetFails, 0);
    EXPECT_EQ(o.script.dtrRiseReply, "");
    EXPECT_EQ(o.dtrRiseDelayMs, 0);
}

struct BadCase {
    std::vector<std::string> args;
    std::string error;
};

class ModemOptionsRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(ModemOptionsRefused, SaysWhy) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, &o, &error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModemOptionsRefused,
    ::testing::Values(BadCase{{}, "--link PATH is required"},           // no link
                      BadCase{{"--link"}, "--link needs a value"},      // value missing
                      BadCase{{"--link", "x", "--reset-fails", "two"},  // not a count
                              "--reset-fails needs a count"},
                      BadCase{{"--link", "x", "--reset-fails", "-1"},  // negative
                              "--reset-fails needs a count"},
                      BadCase{{"--link", "x", "--loud"}, "unknown option --loud"}));  // unknown

}  // namespace
}  // namespace modemsim

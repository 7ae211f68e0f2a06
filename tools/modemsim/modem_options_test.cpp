/*
 * Runs parseOptions on made-up command lines and looks at the Options or the message that comes
 * back. A helper turns a list of strings into the argv of a program start. The tests of accepted
 * lines come first, covering defaults, where options land and which of several wins; a table of
 * refused lines follows, each with its exact message. Nothing here opens a pty, a log or a link,
 * so paths such as /tmp/m are mere text.
 */
#include "tools/modemsim/modem_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace modemsim {
namespace {

// The name goes in first because parsing starts at argv[1]. It must be there before the pointers
// are taken, since inserting moves the strings; args then lives until parseOptions returns. There
// is no null pointer after the last argument, so the parser has to go by argc.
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
    // The default CONNECT 2400 is gone, and the empty text counts as an entry of its own, not as a
    // missing value.
    EXPECT_EQ(o.script.dialResults, (std::vector<std::string>{"BUSY", ""}));
    EXPECT_EQ(o.link, "/tmp/m");
}

// --help needs nothing else, and wins over anything wrong around it.
TEST(ModemOptions, HelpNeedsNothingElse) {
    // An unknown option ahead of --help and an exchange without modems would each fail without it.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"--bogus", "--help"}, {"--exchange", "--help"}}) {
        Options o;
        std::string error;
        EXPECT_TRUE(parse(args, &o, &error)) << error;
        EXPECT_TRUE(o.help);
    }
    EXPECT_NE(std::string(usageText()).find("--link PATH"), std::string::npos);
}

TEST(ModemOptions, DtrRiseReplyIsTaken) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--link", "/tmp/m", "--dtr-rise-reply", "OK", "--dtr-rise-delay-ms", "300"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.script.dtrRiseReply, "OK");
    // The text belongs to the modem's script, the delay to the Options itself.
    EXPECT_EQ(o.dtrRiseDelayMs, 300);
}

// The help text quotes some of these defaults, so a change here calls for one there.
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

TEST(ModemOptions, ExchangeOptionsGoToTheModemBeforeThem) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--exchange", "--ring-ms", "500", "--modem", "555-0100:/tmp/bbs",
                       "--event-log", "/tmp/bbs.events", "--no-echo", "--modem", "5550101:/tmp/c",
                       "--command-log", "/tmp/c.commands"},
                      &o, &error))
        << error;
    ASSERT_EQ(o.lines.size(), 2u);
    // Given ahead of the first --modem, as it belongs to the exchange and to no one modem.
    EXPECT_EQ(o.timing.ringMs, 500);
    EXPECT_EQ(o.lines[0].number, "555-0100");
    EXPECT_EQ(o.lines[0].link, "/tmp/bbs");
    EXPECT_EQ(o.lines[0].eventLog, "/tmp/bbs.events");
    EXPECT_FALSE(o.lines[0].script.echo);
    EXPECT_EQ(o.lines[1].commandLog, "/tmp/c.commands");
    // The --no-echo came before the second --modem, so it must not reach this one.
    EXPECT_TRUE(o.lines[1].script.echo);
    // The log went to the first modem's own field, not to that of the single modem.
    EXPECT_EQ(o.eventLog, "");
}

// The handshake is by speed unless fixed; the last --handshake-ms counts.
TEST(ModemOptions, HandshakeIsBySpeedUnlessFixed) {
    // Valid by itself, so the rows differ in the handshake alone; what a row adds comes after the
    // last --modem yet counts for the whole exchange.
    const std::vector<std::string> exchange = {"--exchange", "--modem", "1:/tmp/a", "--modem",
                                               "2:/tmp/b"};
    struct Row {
        std::vector<std::string> handshake;
        std::optional<int> fixedMs;
    };
    for (const Row& row :
         std::vector<Row>{{{}, std::nullopt},
                          {{"--handshake-ms", "750"}, 750},
                          {{"--handshake-ms", "0"}, 0},
                          {{"--handshake-ms", "0", "--handshake-ms", "auto"}, std::nullopt}}) {
        std::vector<std::string> args = exchange;
        args.insert(args.end(), row.handshake.begin(), row.handshake.end());
        Options o;
        std::string error;
        ASSERT_TRUE(parse(args, &o, &error)) << error;
        EXPECT_EQ(o.timing.handshake.fixedMs, row.fixedMs)
            << ::testing::PrintToString(row.handshake);
    }
}

// The speed-up is for the single modem and the whole exchange alike.
TEST(ModemOptions, TimeScaleIsTakenByBoth) {
    Options single;
    std::string error;
    ASSERT_TRUE(parse({"--link", "/tmp/m", "--time-scale", "10"}, &single, &error)) << error;
    EXPECT_EQ(single.timeScale, 10);
    Options exchange;
    // 100 is the largest scale allowed; 101 is among the refused cases below.
    ASSERT_TRUE(
        parse({"--exchange", "--time-scale", "100", "--modem", "1:/tmp/a", "--modem", "2:/tmp/b"},
              &exchange, &error))
        << error;
    EXPECT_EQ(exchange.timeScale, 100);
    Options plain;
    ASSERT_TRUE(parse({"--link", "/tmp/m"}, &plain, &error));
    EXPECT_EQ(plain.timeScale, 1);
}

struct BadCase {
    std::vector<std::string> args;
    std::string error;
};

class ModemOptionsRefused : public ::testing::TestWithParam<BadCase> {};

// Compares the whole message, so a change of wording in the parser has to be made in the table
// too.
TEST_P(ModemOptionsRefused, SaysWhy) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, &o, &error));
    EXPECT_EQ(error, GetParam().error);
}

// Some lines break two rules, and the message shows which check comes first. --exchange
// --dial-result BUSY has no modems either, but the loop refuses the option before the modems are
// counted; --modem 1:/tmp/a lacks --link as well, yet fails when --modem is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModemOptionsRefused,
    ::testing::Values(
        BadCase{{}, "--link PATH is required"},           // no link
        BadCase{{"--link"}, "--link needs a value"},      // value missing
        BadCase{{"--link", "x", "--reset-fails", "two"},  // not a count
                "--reset-fails needs a count"},
        BadCase{{"--link", "x", "--reset-fails", "-1"},  // negative
                "--reset-fails needs a count"},
        BadCase{{"--link", "x", "--loud"}, "unknown option --loud"},  // unknown
        // An exchange of one modem calls nobody.
        BadCase{{"--exchange", "--modem", "1:/tmp/a"},
                "--exchange needs two or more --modem NUMBER:LINK"},
        // A modem needs a number and a link.
        BadCase{{"--exchange", "--modem", "/tmp/a"}, "--modem needs NUMBER:LINK, not /tmp/a"},
        // Two modems with one number.
        BadCase{{"--exchange", "--modem", "1:/tmp/a", "--modem", "1:/tmp/b"},
                "--modem 1:/tmp/b has the number or link of another"},
        // A scripted dial result means nothing on an exchange.
        BadCase{{"--exchange", "--dial-result", "BUSY"},
                "--dial-result is not for --exchange (each --modem NUMBER:LINK "
                "has its own line)"},
        // A handshake time that is neither auto nor a count.
        BadCase{{"--exchange", "--handshake-ms", "soon"}, "--handshake-ms needs auto or a count"},
        // The single modem answers no calls.
        BadCase{{"--link", "x", "--handshake-ms", "0"},
                "--handshake-ms is for --exchange (the single modem's dial takes "
                "--dial-delay-ms)"},
        // --modem outside an exchange.
        BadCase{{"--modem", "1:/tmp/a"}, "--modem needs --exchange before it"},
        // A clock that stands still, or one too fast for any wait to hold.
        BadCase{{"--link", "x", "--time-scale", "0"},
                "--time-scale needs a whole number from 1 to 100"},
        BadCase{{"--link", "x", "--time-scale", "101"},
                "--time-scale needs a whole number from 1 to 100"},
        BadCase{{"--link", "x", "--time-scale", "2.5"},
                "--time-scale needs a whole number from 1 to 100"}));

}  // namespace
}  // namespace modemsim

/*
 * Checks the command line from argument list to Options, to fault text and to the chosen mode.
 * Each test goes through parse(), which adds the program name and splits the result into options
 * or an error. Single tests cover values, defaults and what may be left out; two tables cover the
 * rest, one of lines that must be refused with an exact message, one of lines that must be
 * accepted and choose a given mode. Together the tables hold both sides of kOptionModes, so a
 * change to a mask there should be matched by a row here.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace bbshost {
namespace {

// Fills options only on success and error only on failure; the other one keeps what an earlier
// call left in it. A test that calls this twice must therefore look at the one that belongs to the
// last result.
bool parse(std::vector<const char*> args, Options& options, std::string& error) {
    // The parser starts at argv[1], so without a program name in front it would skip the first
    // argument under test.
    args.insert(args.begin(), "bbs-host");
    auto parsed = parseCommandLine(static_cast<int>(args.size()), args.data());
    if (!parsed) {
        error = parsed.fault().text;
        return false;
    }
    options = *parsed;
    return true;
}

// Mixes "--user=3" with "--port 2" in one line, so that a value taken from the next argument is
// seen not to disturb the option after it. The line has --line and no --door, which makes it
// kLine, a mode that accepts all the other options given.
TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--board", "/b", "--user=3", "--port", "2", "--speed=2400", "--cp437",
                       "--minutes", "5", "--line", "/dev/ttyS1", "zunk", "OTHER.DAT"},
                      options, error))
        << error;
    EXPECT_EQ(options.board, "/b");
    EXPECT_EQ(options.user, 3);
    EXPECT_EQ(options.port, 2);
    EXPECT_EQ(options.speed, 2400);
    // Comparing the optional with a text also fails when it is unset, so no separate test for
    // presence is needed.
    EXPECT_EQ(options.line, "/dev/ttyS1");
    EXPECT_TRUE(options.cp437);
    EXPECT_EQ(options.minutes, 5);
    EXPECT_EQ(options.module, "zunk");
    EXPECT_EQ(options.argument, "OTHER.DAT");
}

// "zunk.so" is the module zunk: the file's name said as the module's.
TEST(CommandLine, AModuleFileNameNamesTheModule) {
    // The ending is dropped in either letter case and the rest keeps its own. A bare ".so" must
    // stay whole: cut down to nothing, it would be refused as "no MODULE given".
    for (const auto& [given, module] : std::vector<std::pair<const char*, const char*>>{
             {"zunk.so", "zunk"}, {"ZUNK.SO", "ZUNK"}, {"zunk", "zunk"}, {".so", ".so"}}) {
        Options options;
        std::string error;
        ASSERT_TRUE(parse({given}, options, error)) << error;
        EXPECT_EQ(options.module, module) << given;
    }
}

// Also pins that the record is a number: "Jane" fails at its first letter, inside the parsing
// loop.
TEST(CommandLine, ClearAttemptNeedsNoModule) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--board", "/b", "--clear-attempt", "7"}, options, error)) << error;
    EXPECT_EQ(options.clearAttempt, 7);
    EXPECT_FALSE(parse({"--clear-attempt", "Jane"}, options, error));
    // Looks for the start of the message only; the range and the refused text follow it.
    EXPECT_NE(error.find("option --clear-attempt wants a whole number"), std::string::npos);
}

// "-" after --line is the line on standard input, not an option.
TEST(CommandLine, LineDashIsStandardInput) {
    Options options;
    std::string error;
    // "-" is taken as the value of --line before the loop could see it as an argument of its own,
    // so "zunk" is still the first positional one and becomes the module.
    ASSERT_TRUE(parse({"--line", "-", "zunk"}, options, error)) << error;
    EXPECT_EQ(options.line, "-");
    EXPECT_EQ(options.module, "zunk");
}

// After "--" even "--odd" is a module name and not an unknown option. As nothing else is given,
// the remaining fields show the defaults, which the help text repeats.
TEST(CommandLine, DefaultsAndDoubleDash) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--", "--odd"}, options, error)) << error;
    EXPECT_EQ(options.board, ".");
    EXPECT_EQ(options.user, 0);
    EXPECT_EQ(options.port, 1);
    EXPECT_EQ(options.speed, 0);
    EXPECT_FALSE(options.line);
    EXPECT_EQ(options.minutes, 60);
    EXPECT_FALSE(options.cp437);
    EXPECT_EQ(options.module, "--odd");
    EXPECT_FALSE(options.argument);
}

// A line that must be refused: the arguments without the program name, and the whole text of the
// fault.
struct BadLine {
    std::vector<const char*> args;
    const char* error;
};

class CommandLineFaults : public ::testing::TestWithParam<BadLine> {};

// The message is compared in full, so a change of wording in the parser, in kWhy or in a limit of
// kNumbers has to be made in the table as well.
TEST_P(CommandLineFaults, GiveOneClearLine) {
    Options options;
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, options, error));
    EXPECT_EQ(error, GetParam().error);
}

// Where a line could be faulted twice, the row also fixes which fault is told. A lone "--as-user="
// after --check fails on its empty value inside the loop, before the mode is looked at. "--user
// -1" shows that a value may begin with a dash and is then refused by range, not as an unknown
// option.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineFaults,
    ::testing::Values(
        BadLine{{"--bord", "x", "zunk"}, "unknown option --bord"},
        BadLine{{"-b", "zunk"}, "unknown option -b"}, BadLine{{}, "no MODULE given"},
        // two code pages at once
        BadLine{{"--door", "DOOR.SYS", "--cp437", "--utf8", "zunk"},
                "options --cp437 and --utf8 ask for two different code pages; give one"},
        BadLine{{"--user"}, "option --user needs a value"},
        BadLine{{"--user", "-1", "zunk"},
                "option --user wants a whole number from 0 to 999999999, not \"-1\""},
        BadLine{{"--speed", "fast", "zunk"},
                "option --speed wants a whole number from 0 to 100000000, not \"fast\""},
        BadLine{{"--minutes", "0", "zunk"},
                "option --minutes wants a whole number from 1 to 1440, not \"0\""},
        BadLine{{"--cp437=yes", "zunk"}, "option --cp437 takes no value"},
        BadLine{{"--line=", "zunk"}, "option --line needs a device, or - for standard input"},
        BadLine{{"--line"}, "option --line needs a value"},
        BadLine{{"--check=yes"}, "option --check takes no value"},
        BadLine{{"zunk", "A", "B"}, "too many arguments: B (only MODULE and one ARG)"},
        BadLine{{"../zunk"}, "MODULE is a name, not a path: ../zunk"},
        // a door's caller and time are the drop file's
        BadLine{{"--door", "DOOR.SYS", "--user", "3", "zunk"},
                "option --user has no use with --door: the drop file gives it"},
        BadLine{{"--minutes=5", "--door=DOOR.SYS", "zunk"},
                "option --minutes has no use with --door: the drop file gives it"},
        BadLine{{"--door=", "zunk"}, "option --door needs a drop file"},
        BadLine{{"--door", "DOOR.SYS", "--line", "/dev/ttyS0", "zunk"},
                "option --line has no use with --door: the dial-out line is --port's"},
        // a check changes nothing: the sysop's command is its own mode
        BadLine{{"--check", "--board", "b6", "--clear-attempt", "1"},
                "option --clear-attempt has no use with --check: a check changes nothing"},
        // the check judges every caller, not one
        BadLine{{"--check", "--user", "1"},
                "option --user has no use with --check: the check judges every caller"},
        // a session's own options are none of the check's
        BadLine{{"--check", "--minutes", "5"}, "option --minutes has no use with --check"},
        BadLine{{"--utf8", "--check"}, "option --utf8 has no use with --check"},
        // --clear-attempt serves no caller and dials nothing
        BadLine{{"--door", "DOOR.SYS", "--clear-attempt", "1"},
                "option --door has no use with --clear-attempt"},
        BadLine{{"--clear-attempt", "1", "--speed", "2400"},
                "option --speed has no use with --clear-attempt"},
        BadLine{{"--clear-attempt", "1", "--cp437"},
                "option --cp437 has no use with --clear-attempt"},
        // the user to judge as is the check's alone
        BadLine{{"--as-user", "nobody", "zunk"},
                "option --as-user has no use at the terminal: it names the user --check judges "
                "the board as"},
        BadLine{{"--door", "DOOR.SYS", "--as-user", "bbs", "zunk"},
                "option --as-user has no use with --door: it names the user --check judges the "
                "board as"},
        BadLine{{"--check", "--as-user="}, "option --as-user needs a user's name or number"},
        // a door's board has no line of its own to check either
        BadLine{{"--check", "--door", "DOOR.SYS", "--line", "/dev/ttyS0"},
                "option --line has no use with --door: the dial-out line is --port's"}));

// Each mode takes the options of its own (the table's other half).
class CommandLineModes
    : public ::testing::TestWithParam<std::pair<std::vector<const char*>, Mode>> {};

// A successful parse already shows that no option in the row was refused for its mode; the second
// expectation shows that the row reached the mode it was written for.
TEST_P(CommandLineModes, TakeTheirOwnOptions) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse(GetParam().first, options, error)) << error;
    EXPECT_EQ(chosenMode(options), GetParam().second);
}

// The rows with --check carry --door or --line as well and must still come out as kCheck: there
// these options only say what kind of board is judged. No row has both, since that pair is refused
// in each mode.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineModes,
    ::testing::Values(
        // the terminal: the caller, the time, the speed the dialer sets
        std::pair<std::vector<const char*>, Mode>{
            {"--board", "b", "--user", "1", "--minutes", "5", "--speed", "2400", "--port", "2",
             "--cp437", "zunk"},
            Mode::kTerminal},
        // a modem line
        std::pair<std::vector<const char*>, Mode>{{"--line", "-", "--user", "7", "--utf8", "zunk"},
                                                  Mode::kLine},
        // a door
        std::pair<std::vector<const char*>, Mode>{
            {"--door", "DOOR.SYS", "--port", "2", "--speed", "2400", "--utf8", "zunk"},
            Mode::kDoor},
        // the check of a door's board, as its user
        std::pair<std::vector<const char*>, Mode>{{"--check", "--door", "DOOR.SYS", "--port", "2",
                                                   "--speed", "2400", "--as-user", "nobody"},
                                                  Mode::kCheck},
        // the check of a line's board
        std::pair<std::vector<const char*>, Mode>{{"--check", "--line", "/dev/ttyS0"},
                                                  Mode::kCheck},
        // the sysop's command
        std::pair<std::vector<const char*>, Mode>{{"--board", "b", "--clear-attempt", "3"},
                                                  Mode::kClearAttempt}));

// A door tells a dial-out port given from the default one.
TEST(CommandLine, DoorKnowsWhichOptionsWereGiven) {
    // options.port is 1 here as well, from its default, so the number alone could not tell the two
    // cases apart.
    Options options;
    std::string error;
    ASSERT_TRUE(
        parse({"--door", "/sbbs/node3/DOOR.SYS", "--speed", "2400", "zunk"}, options, error))
        << error;
    EXPECT_EQ(options.door, "/sbbs/node3/DOOR.SYS");
    // The names stand in the order typed, without their values. That "--port" is absent is what
    // the test is about.
    EXPECT_EQ(options.given, (std::vector<std::string>{"--door", "--speed"}));
}

// The checker reads the board as "zunk" would unless told another module.
TEST(CommandLine, CheckNeedsNoModule) {
    // The module stays empty in the result: the parser does not fill in "zunk", so whoever runs
    // the check has to.
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--check", "--board", "/b"}, options, error)) << error;
    EXPECT_TRUE(options.check);
    EXPECT_EQ(options.board, "/b");
    EXPECT_TRUE(options.module.empty());
    // parse() replaces the whole Options, so nothing of the first line, such as its board, is left
    // for this one.
    ASSERT_TRUE(parse({"--check", "zunk", "OTHER.DAT"}, options, error)) << error;
    EXPECT_EQ(options.module, "zunk");
    EXPECT_EQ(options.argument, "OTHER.DAT");
}

// Without --help the same line would fail with "no MODULE given".
TEST(CommandLine, HelpNeedsNothingElse) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
}

}  // namespace
}  // namespace bbshost

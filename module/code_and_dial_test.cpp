/*
 * Checks the call-back code, the dialer's name and command line, and what each exit code leads to.
 * The plain functions are called directly with fixed values. The stage itself runs under a fixture
 * whose scripted host writes screen output, key waits, log lines and menu calls into one trace, so
 * a single string comparison covers both content and order. Each of those tests opens a text file
 * and loads the settings before it runs the stage.
 */
#include "module/code_and_dial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module/callback_code.h"
#include "module/dialer_command.h"
#include "module/endings.h"
#include "module/testing/module_fixture.h"

namespace ringcheck {
namespace {

using testing::ModuleFixture;

// The classic C runtime's rand() after srand(seed): its published first values.
TEST(CallbackCode, ClassicGeneratorFirstValue) {
    // Seed 0 leaves the state at 2531011, and 2531011 / 65536 is 38 with a remainder; seed 1 adds
    // 214013 and gives 2745024, so 41.
    EXPECT_EQ(firstRandomValue(0), 38);
    EXPECT_EQ(firstRandomValue(1), 41);
    EXPECT_EQ(firstRandomValue(65535), 17440);  // the state wraps at 32 bits
}

TEST(CallbackCode, SameSecondSameCodeSeedsRepeatEvery65536Seconds) {
    EXPECT_EQ(callbackCodeForSeconds(1700000000), callbackCodeForSeconds(1700000000));
    EXPECT_EQ(callbackCodeForSeconds(1), 41);
    EXPECT_EQ(callbackCodeForSeconds(65537), 41);
    // The product passes the signed 32-bit range, so this also shows that the time is narrowed to
    // its low 16 bits, here 1, and not clamped.
    EXPECT_EQ(callbackCodeForSeconds(1 + 65536LL * 40000), 41);
    // 70000 seconds run through all 65536 seeds and into the repeat.
    for (long long s = 0; s < 70000; ++s) {
        ASSERT_LE(callbackCodeForSeconds(s), 32767);
    }
}

// A host without any configured values makes loadSettings fill in the defaults.
ModuleSettings defaults() {
    testing::ScriptedHost host;
    ModuleSettings settings{};
    loadSettings(host, settings);
    return settings;
}

TEST(DialerCommand, DefaultsGiveFiftySixCharactersAndTheNumber) {
    char command[80];
    ASSERT_TRUE(composeDialerCommand(command, sizeof command, "ZUNKx.exe", "5551234", defaults()));
    EXPECT_STREQ(command, "*N*H*Q*W*Y*SZUNKx.exe *P *B 5551234 15 ATZ ATE0V1X4H0 ATDP OK 3");
    // 56 is 12 for the option codes, 9 for the name, 7 for the piece behind it and 28 for the
    // settings with their blanks.
    EXPECT_EQ(std::strlen(command), 56u + 7u);
}

TEST(DialerCommand, ValuesGoInAsTheyAre) {
    ModuleSettings settings = defaults();
    // An empty value keeps the blanks around it, so two stand together in the expected text.
    std::strcpy(settings.delay, "");
    std::strcpy(settings.dialCmd, "AT DT");
    char command[80];
    ASSERT_TRUE(composeDialerCommand(command, sizeof command, "zunkx.exe", "1", settings));
    EXPECT_STREQ(command, "*N*H*Q*W*Y*Szunkx.exe *P *B 1  ATZ ATE0V1X4H0 AT DT OK 3");
}

TEST(DialerCommand, SeventyNineFitOneMoreIsRefusedNotCut) {
    // 56 characters with the defaults: a number of 23 makes 79.
    const std::string fits(23, '5');
    char command[80];
    ASSERT_TRUE(
        composeDialerCommand(command, sizeof command, "zunkx.exe", fits.c_str(), defaults()));
    EXPECT_EQ(std::strlen(command), 79u);
    const std::string tooLong(24, '5');
    // The fill wipes the earlier command and its terminator, so the empty text below must come
    // from the refused call itself.
    std::memset(command, 'Q', sizeof command);
    EXPECT_FALSE(
        composeDialerCommand(command, sizeof command, "zunkx.exe", tooLong.c_str(), defaults()));
    EXPECT_STREQ(command, "");
}

TEST(DialerCommand, LongestSettingsNeverOverrun) {
    ModuleSettings settings{};
    // Leaves every field without a terminator; the lines below then terminate the six that the
    // composer reads, at 9 and 19 characters.
    std::memset(&settings, 'w', sizeof settings);
    for (char* field : {settings.delay, settings.attempts, settings.response, settings.dialCmd}) {
        field[9] = '\0';
    }
    settings.modemRes[19] = settings.modemInit[19] = '\0';
    const std::string number(79, '1');
    char command[80];
    EXPECT_FALSE(
        composeDialerCommand(command, sizeof command, "zunkx.exe", number.c_str(), settings));
}

TEST(DialerCommand, LengthCountsEveryPieceAlsoPastTheBuffer) {
    ModuleSettings settings = defaults();
    EXPECT_EQ(dialerCommandLength("zunkx.exe", "5551234", settings), 56 + 7);
    // The length the composer would need: 24 digits make 80, which it refuses.
    EXPECT_EQ(dialerCommandLength("zunkx.exe", std::string(24, '1').c_str(), settings), 80);
    // Each value counts as it stands; the dialer's name with its "x.exe".
    std::strcpy(settings.delay, "120");
    // "120" is one longer than the default "15", and the one-digit number adds the other 1.
    EXPECT_EQ(dialerCommandLength("zunkx.exe", "1", settings), 56 + 1 + 1);
    EXPECT_EQ(dialerCommandLength("callbackx.exe", "1", defaults()), 56 + 1 + 4);
    // Whatever fits is exactly what the composer writes.
    std::strcpy(settings.dialCmd, "AT DT");
    char command[80];
    ASSERT_TRUE(composeDialerCommand(command, sizeof command, "zunkx.exe", "42", settings));
    EXPECT_EQ(dialerCommandLength("zunkx.exe", "42", settings),
              static_cast<int>(std::strlen(command)));
}

TEST(DialerName, IsTheModulesNameAndXExeOrNothing) {
    char name[20];
    EXPECT_TRUE(composeDialerName(name, sizeof name, "zunk"));
    EXPECT_STREQ(name, "zunkx.exe");
    // 14 characters and "x.exe" fill the 20 bytes; one more does not fit.
    EXPECT_TRUE(composeDialerName(name, sizeof name, "abcdefghijklmn"));
    // The 15 characters alone would fit in 20 bytes; it is the suffix that fails, and the copied
    // name must be gone afterwards.
    EXPECT_FALSE(composeDialerName(name, sizeof name, "abcdefghijklmno"));
    EXPECT_STREQ(name, "");
}

struct LevelCase {
    int level;
    RunEnd end;
    std::string after;  // trace after "{errorlevel=N}"
};

// GoogleTest finds this by argument-dependent lookup and prints the level instead of the raw bytes
// of the row.
void PrintTo(const LevelCase& row, std::ostream* out) {
    *out << row.level;
}

class DialerLevel : public ModuleFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DialerLevel, MapsToItsOutcome) {
    host.errorLevel = GetParam().level;
    host.settings = {{"ATMPTFLAGS", "B"}};
    openTextFile("");
    loadHostSettings();
    std::strcpy(state.number, "5551234");
    std::strcpy(state.dialerName, "zunkx.exe");
    std::strcpy(state.callerName, "Joe");
    EXPECT_EQ(runStages(state, showCodeAndDial), GetParam().end);
    // Cutting the trace behind this marker leaves out the code screen and the menu call, which do
    // not depend on the level.
    const std::string level = "{errorlevel=" + std::to_string(GetParam().level) + "}";
    const std::size_t at = host.trace.find(level);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(host.trace.substr(at + level.size()), GetParam().after);
    // The attempt is marked in every outcome.
    EXPECT_EQ(host.liveUser.flags, 1u << 30);
    EXPECT_EQ(state.callbackCode, 41);
    // A run that returns must leave the text file open; one that ends closes it exactly once.
    EXPECT_EQ(files.closes, GetParam().end == RunEnd::kReturned ? 0 : 1);
}

// The rows fix the order too: 97 logs before it writes to the screen, while 95 and the default
// write first.
INSTANTIATE_TEST_SUITE_P(
    ExitCodes, DialerLevel,
    ::testing::Values(
        LevelCase{0, RunEnd::kReturned, ""},  // called back: verification follows
        LevelCase{98, RunEnd::kQuiet,
                  "[c1]Local operation not possible. Press any key to continue.\n<key>[c7]{end}"},
        LevelCase{96, RunEnd::kHangUp, "[c1]Fossil driver not loaded.{hangUp}"},
        LevelCase{
            97, RunEnd::kHangUp,
            "[c1]{log0:Ringcheck failed for user Joe}Ringcheck failed for user Joe\n{hangUp}"},
        LevelCase{95, RunEnd::kHangUp,
                  "[c1]Modem initialisation error. Didn't respond\n"
                  "{log0:Modem initialisation error. Didn't respond}{hangUp}"},
        LevelCase{99, RunEnd::kHangUp,
                  "[c1]Error 99 while shelling dialing program\n"
                  "{log0:Error while shelling dialing program. Errorlevel 99}{hangUp}"},
        // A level past 16 bits is never mistaken for 0.
        LevelCase{65536, RunEnd::kHangUp,
                  "[c1]Error 65536 while shelling dialing program\n"
                  "{log0:Error while shelling dialing program. Errorlevel 65536}{hangUp}"},
        LevelCase{-1, RunEnd::kHangUp,
                  "[c1]Error -1 while shelling dialing program\n"
                  "{log0:Error while shelling dialing program. Errorlevel -1}{hangUp}"}));

TEST_F(ModuleFixture, CodeScreenInOrder) {
    // Second 0 seeds the generator with 0, which gives the 38 in the expected trace.
    clock.seconds = 0;
    openTextFile("MSG21\nYour code:\n*\nMSG06\nnote it\n*\nMSG07\ncalling\n*\n");
    loadHostSettings();
    std::strcpy(state.number, "5551234");
    std::strcpy(state.dialerName, "zunkx.exe");
    EXPECT_EQ(runStages(state, showCodeAndDial), RunEnd::kReturned);
    EXPECT_EQ(host.trace,
              "[c7]Your code:\n[c3]\n38\n\n[c6]note it\n<key>[c7]calling\n"
              "{menu7:*N*H*Q*W*Y*Szunkx.exe *P *B 5551234 15 ATZ ATE0V1X4H0 ATDP OK 3}"
              "{errorlevel=0}");
}

}  // namespace
}  // namespace ringcheck

/*
 * Checks the 16-bit number reader on its own, then runs the code entry against a scripted host.
 * The fixture supplies the caller's answers, the settings and the live user, and records the host
 * calls as one trace string. As the entry never returns, it runs through runStages, which reports
 * how the run ended. The tests then compare the live user, the records written and parts of the
 * trace, where the order of steps shows.
 */
#include "module/verify_caller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "module/decimal_value.h"
#include "module/endings.h"
#include "module/testing/module_fixture.h"

namespace ringcheck {
namespace {

using testing::ModuleFixture;

struct DecimalCase {
    const char* text;
    std::uint16_t value;
};

class DecimalValue : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalValue, AsA16BitAtoi) {
    EXPECT_EQ(decimalValue16(GetParam().text), GetParam().value);
}

// The last row is 10 to the 15th less 1. That power is an odd multiple of 32768, so its low 16
// bits are 32768, and one less is 0x7FFF.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalValue,
                         ::testing::Values(DecimalCase{"", 0},        // no digits
                                           DecimalCase{"abc", 0},     // no leading digits
                                           DecimalCase{"042", 42},    // leading zeros
                                           DecimalCase{" \t42", 42},  // leading blanks, tab
                                           DecimalCase{"42abc", 42},  // trailing letters
                                           DecimalCase{"+42", 42},    // a plus sign
                                           DecimalCase{"-1", 65535},  // low 16 bits
                                           DecimalCase{"65578", 42},  // 65536 + 42
                                           DecimalCase{"--1", 0},     // one sign only
                                           DecimalCase{"4 2", 4},     // stops at the blank
                                           DecimalCase{"999999999999999", 0x7FFF}));  // wraps

// Verification with the code 41; each row is what the caller types.
struct VerifyCase {
    const char* name;
    // Taken in order: the code entries first, then, after three wrong ones, the reply to the offer
    // of a note.
    std::vector<std::string> answers;
    std::map<std::string, std::string> settings;
    bool success;
    // Level and flags of the live user, not of the stored record.
    std::uint16_t levelAfter;
    std::uint32_t flagsAfter;
};

void PrintTo(const VerifyCase& row, std::ostream* out) {
    *out << row.name;
}

class VerifyCaller : public ModuleFixture, public ::testing::WithParamInterface<VerifyCase> {};

// Flags count down from the top bit, so A, B and C are bits 31, 30 and 29.
constexpr std::uint32_t kA = 1u << 31;
constexpr std::uint32_t kB = 1u << 30;
constexpr std::uint32_t kC = 1u << 29;

// Every row starts with live flags A and C, live level 90, stored level 100 and 42 minutes left,
// so a row's expected values show only what its answers and settings change.
TEST_P(VerifyCaller, GrantsOrRefuses) {
    const VerifyCase& row = GetParam();
    host.settings = row.settings;
    host.answers.assign(row.answers.begin(), row.answers.end());
    host.minutesLeft = 42;
    host.liveUser.flags = kA | kC;
    // The live level differs from the stored one: the rule compares with
    // the stored level and changes only the live one.
    host.liveUser.level = 90;
    state.storedRecord.level = 100;
    state.callbackCode = 41;
    std::strcpy(state.callerName, "Joe");
    std::strcpy(state.number, "5551234");
    // Only the messages that close each outcome have text here. The others asked for on the way
    // are absent, and the run must carry on without them.
    openTextFile("MSG12\nright\n*\nMSG11\nbye\n*\n");
    loadHostSettings();

    EXPECT_EQ(runStages(state, verifyCaller), RunEnd::kHangUp);

    // Nothing may be left over: a run that stopped asking too early, or skipped the question about
    // the note, would leave an answer behind.
    EXPECT_TRUE(host.answers.empty());
    EXPECT_EQ(host.liveUser.level, row.levelAfter);
    EXPECT_EQ(host.liveUser.flags, row.flagsAfter);
    // A refusal writes no record at all.
    EXPECT_EQ(host.recordsWritten.size(), row.success ? 1u : 0u);
    EXPECT_EQ(host.trace.find("{log0:Ringcheck successful for user Joe at number 5551234}") !=
                  std::string::npos,
              row.success);
    // Five minutes for the entry, then the saved 42 given back.
    EXPECT_EQ(host.trace.substr(0, 32), "{timeLeft=42}{adjust-37}{refresh");
    // The scripted clock does not run down during the entry: 42 - 37 leaves 5, and adding 42 gives
    // 47.
    EXPECT_EQ(host.minutesLeft, 5 + 42);
    EXPECT_NE(host.trace.find("{adjust+42}{refresh}{hangUp}"), std::string::npos);
    // Hanging up has to be the last thing the host is asked to do.
    EXPECT_EQ(host.callsAfterEnd, 0);
}

// In the third-try row the empty line uses up a try like any other wrong entry. The refused row
// sets a level of 5, which is below the stored 100, to show that settings have no effect without
// the right code.
INSTANTIATE_TEST_SUITE_P(
    Entries, VerifyCaller,
    ::testing::Values(
        // Right at once: ATMPTFLAGS (lower case) cleared, SETFLAGS granted.
        VerifyCase{
            "RightFirst", {"41"}, {{"ATMPTFLAGS", "c"}, {"SETFLAGS", "b"}}, true, 90, kA | kB},
        // A flag in both lists ends up set: clearing comes first.
        VerifyCase{
            "FlagInBothLists", {"41"}, {{"ATMPTFLAGS", "AC"}, {"SETFLAGS", "A"}}, true, 90, kA},
        // 16-bit compare: 41 + 65536 is right.
        VerifyCase{"SixteenBitCompare", {"65577"}, {}, true, 90, kA | kC},
        VerifyCase{"RightThird", {"1", "", "41"}, {}, true, 90, kA | kC},
        VerifyCase{
            "ThreeWrongNoNote", {"1", "2", "3", "N"}, {{"SETLEVEL", "5"}}, false, 90, kA | kC},
        VerifyCase{"LowerLevelApplied", {"41"}, {{"SETLEVEL", "10"}}, true, 10, kA | kC},
        VerifyCase{"EqualLevelUnchanged", {"41"}, {{"SETLEVEL", "100"}}, true, 90, kA | kC},
        VerifyCase{"HigherLevelUnchanged", {"41"}, {{"SETLEVEL", "200"}}, true, 90, kA | kC},
        VerifyCase{"ZeroLevelUnchanged", {"41"}, {{"SETLEVEL", "0"}}, true, 90, kA | kC},
        VerifyCase{"NotANumberUnchanged", {"41"}, {{"SETLEVEL", "high"}}, true, 90, kA | kC},
        // -1 is 65535 on 16 bits: above the stored level.
        VerifyCase{"NegativeLevelUnchanged", {"41"}, {{"SETLEVEL", "-1"}}, true, 90, kA | kC}),
    [](const auto& info) { return std::string(info.param.name); });

// On 16 bits -100 is 65536 - 100 = 65436, which is below the stored 65500 and therefore applies.
// The same kind of value is refused when the stored level is small.
TEST_F(ModuleFixture, NegativeLevelAppliesBelowAHighStoredLevel) {
    host.settings = {{"SETLEVEL", "-100"}};
    host.answers = {"41"};
    state.storedRecord.level = 65500;
    host.liveUser.level = 65500;
    state.callbackCode = 41;
    openTextFile("");
    loadHostSettings();
    EXPECT_EQ(runStages(state, verifyCaller), RunEnd::kHangUp);
    EXPECT_EQ(host.liveUser.level, 65436);
}

// Each success setting is looked up right before it is applied: the live
// flags and level at every lookup show the steps in their order.
TEST_F(ModuleFixture, SuccessLooksUpEachSettingBeforeItsStep) {
    host.settings = {{"ATMPTFLAGS", "c"}, {"SETFLAGS", "b"}, {"SETLEVEL", "10"}};
    host.answers = {"41"};
    host.liveUser.flags = kA | kC;
    host.liveUser.level = 90;
    state.storedRecord.level = 100;
    state.callbackCode = 41;
    std::strcpy(state.callerName, "Joe");
    std::strcpy(state.number, "5551234");
    openTextFile("MSG12\nright\n*\n");
    loadHostSettings();
    // Set after the settings were loaded, so the trace gets only the lookups made during the run.
    // Each adds the live flags and level as they stand at that moment.
    host.onSetting = [this](const std::string& key) {
        char live[48];
        std::snprintf(live, sizeof live, " flags=%08X level=%u}", host.liveUser.flags,
                      static_cast<unsigned>(host.liveUser.level));
        host.trace += "{setting:" + key + live;
    };
    EXPECT_EQ(runStages(state, verifyCaller), RunEnd::kHangUp);
    // The trace is compared from the success message to its end, so an extra or misplaced call
    // after it fails the test.
    const std::string from = "[c7]\n\nright\n";
    const std::size_t at = host.trace.find(from);
    ASSERT_NE(at, std::string::npos) << host.trace;
    // A0000000 is A and C before the clearing, 80000000 is A alone after it, and C0000000 is A and
    // B after the grant. The level is still 90 at its own lookup, as it changes only afterwards.
    // The write shows the stored record, with level 100 and no flags.
    EXPECT_EQ(host.trace.substr(at),
              from +
                  "{log0:Ringcheck successful for user Joe at number 5551234}"
                  "{setting:ATMPTFLAGS flags=A0000000 level=90}"
                  "{setting:SETFLAGS flags=80000000 level=90}"
                  "{setting:SETLEVEL flags=C0000000 level=90}"
                  "{write#7:,level=100,flags=00000000}<key>{adjust+30}{refresh}{hangUp}");
    EXPECT_EQ(host.liveUser.level, 10);
}

// The settings would give the live user flag A and level 1. The record written must still hold
// flag B and level 50, which shows that the grants do not leak into the stored copy.
TEST_F(ModuleFixture, StoredRecordWrittenUnchanged) {
    host.settings = {{"SETFLAGS", "A"}, {"SETLEVEL", "1"}};
    host.answers = {"41"};
    testing::setField(state.storedRecord.name, "Joe");
    state.storedRecord.level = 50;
    state.storedRecord.flags = kB;
    state.callbackCode = 41;
    openTextFile("");
    loadHostSettings();
    EXPECT_EQ(runStages(state, verifyCaller), RunEnd::kHangUp);
    ASSERT_EQ(host.recordsWritten.size(), 1u);
    EXPECT_EQ(host.recordsWritten[0].flags, kB);
    EXPECT_EQ(host.recordsWritten[0].level, 50);
    // Flag B is bit 30, hence 40000000. The key wait must come directly after the write.
    EXPECT_NE(host.trace.find("{write#7:Joe,level=50,flags=40000000}<key>"), std::string::npos);
}

}  // namespace
}  // namespace ringcheck

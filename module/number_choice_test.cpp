#include "module/number_choice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module/endings.h"
#include "module/testing/module_fixture.h"

namespace ringcheck {
namespace {

using testing::ModuleFixture;

struct ScreenCase {
    const char* name;
    const char* netNumber;
    const char* noNumbers;
    std::string chosen;
    RunEnd end;
    std::string dialled;  // `number` afterwards
};

void PrintTo(const ScreenCase& row, std::ostream* out) {
    *out << row.name;
}

class ScreenNumber : public ModuleFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenNumber, AppliesTheSysopsRules) {
    const ScreenCase& row = GetParam();
    host.settings = {{"NETNUMBER", row.netNumber}, {"NONUMBERS", row.noNumbers}};
    // Refusals offer a note; "N" declines it.
    host.answers = {"N"};
    openTextFile("MSG05\nundiallable\n*\nMSG18\nforbidden\n*\n");
    loadHostSettings();
    std::memcpy(state.number, row.chosen.c_str(), row.chosen.size() + 1);
    // The verdict alone, as the board checker asks for it, agrees.
    char judged[sizeof state.number];
    std::memcpy(judged, state.number, sizeof judged);
    const NumberVerdict verdict = judgeNumber(judged, state.settings);

    const RunEnd end = runStages(state, screenNumber);

    EXPECT_EQ(end, row.end);
    EXPECT_EQ(std::string(state.number), row.dialled);
    const bool refused = row.end == RunEnd::kHangUp;
    EXPECT_EQ(host.screen().find("forbidden") != std::string::npos, refused);
    EXPECT_EQ(host.screen().find("undiallable") != std::string::npos, row.end == RunEnd::kQuiet);
    EXPECT_EQ(host.answers.empty(), refused);
    EXPECT_TRUE(host.menuCalls.empty());
    EXPECT_EQ(verdict, row.end == RunEnd::kHangUp  ? NumberVerdict::kForbidden
                       : row.end == RunEnd::kQuiet ? NumberVerdict::kUndiallable
                                                   : NumberVerdict::kDial);
    EXPECT_STREQ(judged, row.dialled.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ScreenNumber,
    ::testing::Values(
        // The prefix and the separator after it go.
        ScreenCase{"NetPrefixAndDash", "040", "", "040-123456", RunEnd::kReturned, "123456"},
        // Whatever follows the prefix goes with it, a digit included.
        ScreenCase{"NetPrefixTakesNextDigit", "040", "", "0401234567", RunEnd::kReturned, "234567"},
        ScreenCase{"NetPrefixWithSeparator", "040-", "", "040-9123456", RunEnd::kReturned,
                   "123456"},
        ScreenCase{"EqualToNetPrefixStays", "040", "", "040", RunEnd::kReturned, "040"},
        ScreenCase{"NetPrefixAndOneCharEmpty", "040", "", "040-", RunEnd::kQuiet, ""},
        ScreenCase{"NoNetPrefix", "", "", "040-123456", RunEnd::kReturned, "040-123456"},
        ScreenCase{"OtherNetPrefix", "041", "", "040-123456", RunEnd::kReturned, "040-123456"},
        // A blank after the prefix goes with it; the rest is dialled.
        ScreenCase{"BlankGoesWithNetPrefix", "040", "", "040 123456", RunEnd::kReturned, "123456"},
        ScreenCase{"BlankInside", "", "", "555 1234", RunEnd::kQuiet, "555 1234"},
        ScreenCase{"TabInside", "", "", "555\t1234", RunEnd::kQuiet, "555\t1234"},
        ScreenCase{"CarriageReturnInside", "", "", "5551234\r", RunEnd::kQuiet, "5551234\r"},
        ScreenCase{"DeleteInside", "", "", "555\x7f", RunEnd::kQuiet, "555\x7f"},
        ScreenCase{"HighCharacterDialled", "", "", "555\xC4", RunEnd::kReturned, "555\xC4"},
        ScreenCase{"Empty", "", "", "", RunEnd::kQuiet, ""},
        ScreenCase{"FirstPrefix", "", "0190 0900", "0190123", RunEnd::kHangUp, "0190123"},
        ScreenCase{"SecondPrefix", "", "0190 0900", "0900123", RunEnd::kHangUp, "0900123"},
        ScreenCase{"TrailingSpaceAddsNothing", "", "0190 0900 ", "0900123", RunEnd::kHangUp,
                   "0900123"},
        ScreenCase{"TrailingSpaceNoEmptyPrefix", "", "0190 ", "555", RunEnd::kReturned, "555"},
        // Two spaces: the second prefix begins with a space.
        ScreenCase{"DoubleSpaceMakesBlankPrefix", "", "0190  0900", "0900123", RunEnd::kReturned,
                   "0900123"},
        ScreenCase{"PrefixLongerThanNumber", "", "09001 555", "0900", RunEnd::kReturned, "0900"},
        ScreenCase{"PrefixLongerThenMatch", "", "5551234 55", "555", RunEnd::kHangUp, "555"},
        // Matched after the net prefix is taken off.
        ScreenCase{"PrefixAfterNetPrefix", "040", "0190", "040-0190", RunEnd::kHangUp, "0190"},
        ScreenCase{"NetPrefixOnLongestNumber", "0401234567890123456", "",
                   std::string(79, '0').replace(0, 19, "0401234567890123456"), RunEnd::kReturned,
                   std::string(59, '0')},
        ScreenCase{"NoPrefixes", "", "", "0190123", RunEnd::kReturned, "0190123"},
        // A forbidden number with a blank is refused first: the forbidden rule wins.
        ScreenCase{"ForbiddenBeforeBlankTest", "", "0190", "0190 1", RunEnd::kHangUp, "0190 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleFixture, ForbiddenNumberWithNoteAndColours) {
    host.settings = {{"NONUMBERS", "0190"}, {"SYSOPAREA", "7"}};
    host.answers = {"y"};
    openTextFile("MSG18\nm18\n*\nMSG19\nm19\n*\nMSG20\nm20\n*\n");
    loadHostSettings();
    std::strcpy(state.number, "0190");
    EXPECT_EQ(runStages(state, screenNumber), RunEnd::kHangUp);
    EXPECT_EQ(host.trace,
              "[c7]m18\n[c7]m19\n<ask:YN=Y>{menu27:7 /T=Sysop, /S=Ringcheck prefix}[c7]m20\n"
              "<key>{hangUp}");
    EXPECT_EQ(files.closes, 1);
}

TEST_F(ModuleFixture, MenuTakesVoiceOrDataNumber) {
    openTextFile("");
    loadHostSettings();
    testing::setField(state.storedRecord.voiceNumber, "111");
    testing::setField(state.storedRecord.dataNumber, "222");
    host.answers = {"2"};
    EXPECT_EQ(runStages(state, chooseNumber), RunEnd::kReturned);
    EXPECT_STREQ(state.number, "222");
    host.answers = {"1"};
    EXPECT_EQ(runStages(state, chooseNumber), RunEnd::kReturned);
    EXPECT_STREQ(state.number, "111");
    // Missing blocks show nothing; the menu still waits for its key.
    EXPECT_EQ(host.trace,
              "[c7][@1,4][c2]\n1 [c7][c2]\n2 [c7][c7]\n<ask:12=2>[c2]"
              "[c7][@1,4][c2]\n1 [c7][c2]\n2 [c7][c7]\n<ask:12=1>[c2]");
}

}  // namespace
}  // namespace ringcheck

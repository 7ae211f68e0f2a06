#include "module/number_choice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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
    // What the log line says the number holds: a character as shown, or
    // "no digit"; empty for no log line.
    std::string logged = "";
};

// The log lines of a trace, in order.
std::vector<std::string> logLines(const std::string& trace) {
    std::vector<std::string> lines;
    for (std::size_t at = trace.find("{log0:"); at != std::string::npos;
         at = trace.find("{log0:", at + 1)) {
        const std::size_t end = trace.find('}', at);
        lines.push_back(trace.substr(at + 6, end - at - 6));
    }
    return lines;
}

std::vector<std::string> expectedLog(const std::string& logged) {
    if (logged.empty()) {
        return {};
    }
    const std::string line =
        "Ringcheck cannot dial the number of user Ann Caller: it holds " + logged;
    if (logged == "no digit") {
        return {line};
    }
    return {line + " (only digits and - ( ) . / are dialled)"};
}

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
    std::strcpy(state.callerName, "Ann Caller");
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
    EXPECT_EQ(logLines(host.trace), expectedLog(row.logged));
    // Logged before "MSG05" is shown, so a caller who drops at the key
    // wait leaves it too.
    if (!row.logged.empty()) {
        EXPECT_LT(host.trace.find("{log0:"), host.trace.find("undiallable"));
    }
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
        // The separators people write between groups are dialled as written;
        // the blank they often write too is not.
        ScreenCase{"WrittenWithBlank", "", "900 976", "(555) 555-0101", RunEnd::kQuiet,
                   "(555) 555-0101", "\" \""},
        ScreenCase{"EverySeparator", "", "900 976", "(555)555-0101.2/3", RunEnd::kReturned,
                   "(555)555-0101.2/3"},
        ScreenCase{"BlankInside", "", "", "555 1234", RunEnd::kQuiet, "555 1234", "\" \""},
        ScreenCase{"TabInside", "", "", "555\t1234", RunEnd::kQuiet, "555\t1234", "\"\\x09\""},
        ScreenCase{"CarriageReturnInside", "", "", "5551234\r", RunEnd::kQuiet, "5551234\r",
                   "\"\\x0D\""},
        ScreenCase{"EscapeInside", "", "", "555\x1b[2J", RunEnd::kQuiet, "555\x1b[2J", "\"\\x1B\""},
        ScreenCase{"DeleteInside", "", "", "555\x7f", RunEnd::kQuiet, "555\x7f", "\"\\x7F\""},
        // 8-bit bytes: the 8-bit CSI, and a code page 437 letter.
        ScreenCase{"EightBitCsi", "", "",
                   "555\x9b"
                   "0101",
                   RunEnd::kQuiet,
                   "555\x9b"
                   "0101",
                   "\"\\x9B\""},
        ScreenCase{"HighCharacterNotDialled", "", "", "555\xC4", RunEnd::kQuiet, "555\xC4",
                   "\"\\xC4\""},
        // The modem commands a caller could write into their number; the
        // first one is named.
        ScreenCase{"BackToCommandMode", "", "900 976", "5550101;S0=1&W", RunEnd::kQuiet,
                   "5550101;S0=1&W", "\";\""},
        ScreenCase{"HookFlashThenPremium", "", "900 976", "555-0101!9,1900", RunEnd::kQuiet,
                   "555-0101!9,1900", "\"!\""},
        ScreenCase{"CallForwarding", "", "900 976", "*72-555-0101", RunEnd::kQuiet, "*72-555-0101",
                   "\"*\""},
        ScreenCase{"ExchangeCode", "", "", "#31#5550101", RunEnd::kQuiet, "#31#5550101", "\"#\""},
        ScreenCase{"WaitForDialTone", "", "", "9W5550101", RunEnd::kQuiet, "9W5550101", "\"W\""},
        ScreenCase{"Quote", "", "", "555\"1", RunEnd::kQuiet, "555\"1", "\"\\x22\""},
        ScreenCase{"Backslash", "", "", "555\\1", RunEnd::kQuiet, "555\\1", "\"\\x5C\""},
        ScreenCase{"Plus", "", "", "+49-555", RunEnd::kQuiet, "+49-555", "\"+\""},
        // Separators only: nothing to dial.
        ScreenCase{"NoDigit", "", "", "--()", RunEnd::kQuiet, "--()", "no digit"},
        // Empty is routine (no data number): no log line.
        ScreenCase{"Empty", "", "", "", RunEnd::kQuiet, ""},
        ScreenCase{"FirstPrefix", "", "0190 0900", "0190123", RunEnd::kHangUp, "0190123"},
        ScreenCase{"SecondPrefix", "", "0190 0900", "0900123", RunEnd::kHangUp, "0900123"},
        ScreenCase{"TrailingSpaceAddsNothing", "", "0190 0900 ", "0900123", RunEnd::kHangUp,
                   "0900123"},
        ScreenCase{"TrailingSpaceNoEmptyPrefix", "", "0190 ", "555", RunEnd::kReturned, "555"},
        // Two spaces: the second prefix begins with a space, which is no
        // digit, so it still forbids its digits.
        ScreenCase{"DoubleSpaceHidesNoPrefix", "", "0190  0900", "0900123", RunEnd::kHangUp,
                   "0900123"},
        ScreenCase{"PrefixLongerThanNumber", "", "09001 555", "0900", RunEnd::kReturned, "0900"},
        ScreenCase{"PrefixLongerThenMatch", "", "5551234 55", "555", RunEnd::kHangUp, "555"},
        // Digits only on the number's side: no separator or modifier in
        // front of the digits slips past a prefix.
        ScreenCase{"ToneModifierBeforePrefix", "", "900 976", "T900-555-0101", RunEnd::kHangUp,
                   "T900-555-0101"},
        ScreenCase{"PauseBeforePrefix", "", "900 976", ",900-555-0101", RunEnd::kHangUp,
                   ",900-555-0101"},
        ScreenCase{"ParenthesesAroundPrefix", "", "900 976", "(900)555-0101", RunEnd::kHangUp,
                   "(900)555-0101"},
        ScreenCase{"SecondPrefixWithSeparators", "", "900 976", "97-6-5550101", RunEnd::kHangUp,
                   "97-6-5550101"},
        // Forbidden is decided first: the caller is hung up, never dialled.
        ScreenCase{"ForbiddenWithModemCommands", "", "1900", "1900;S0=1", RunEnd::kHangUp,
                   "1900;S0=1"},
        // Digits only on the prefix's side: its separators are left out.
        ScreenCase{"PrefixWithSeparators", "", "1-(900)", "1900555", RunEnd::kHangUp, "1900555"},
        // A prefix without a digit matches nothing.
        ScreenCase{"PrefixWithoutDigit", "", "-", "555-0101", RunEnd::kReturned, "555-0101"},
        ScreenCase{"PrefixesOfBlanksOnly", "", "   ", "555-0101", RunEnd::kReturned, "555-0101"},
        ScreenCase{"PrefixWithoutDigitThenOne", "", "() 555", "555-0101", RunEnd::kHangUp,
                   "555-0101"},
        // Other characters of a prefix are left out too: "*72" forbids 72.
        ScreenCase{"PrefixWithModifier", "", "*72", "72-555", RunEnd::kHangUp, "72-555"},
        // Matched after the net prefix is taken off.
        ScreenCase{"PrefixAfterNetPrefix", "040", "0190", "040-0190", RunEnd::kHangUp, "0190"},
        ScreenCase{"NetPrefixDigitsNotForbidden", "040", "0400", "040-0900123", RunEnd::kReturned,
                   "0900123"},
        // The one character after NETNUMBER goes, whatever it is; what is
        // left is judged.
        ScreenCase{"ModifierGoesWithNetPrefix", "040", "", "040;5551234", RunEnd::kReturned,
                   "5551234"},
        ScreenCase{"ModifierAfterNetPrefix", "040", "", "040-555;1", RunEnd::kQuiet, "555;1",
                   "\";\""},
        ScreenCase{"ForbiddenAfterNetPrefixWithModifier", "040", "0900", "040-0900;1",
                   RunEnd::kHangUp, "0900;1"},
        // NETNUMBER is compared character by character, separators and all.
        ScreenCase{"NetPrefixNotOnDigitsOnly", "040", "", "(040)5551234", RunEnd::kReturned,
                   "(040)5551234"},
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

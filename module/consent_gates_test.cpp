// The yes/no questions with a host that gives letters as the caller typed
// them: every question compares the answer upper-cased.

#include "module/consent_gates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "module/endings.h"
#include "module/number_choice.h"
#include "module/testing/module_fixture.h"
#include "module/verify_caller.h"

namespace ringcheck {
namespace {

struct YesNoCase {
    const char* name;
    void (*stage)(ModuleState&);
    std::map<std::string, std::string> settings;
    std::vector<std::string> answers;  // as typed, in lower case
    std::vector<std::string> notes;    // menu function 27's data
};

void PrintTo(const YesNoCase& row, std::ostream* out) {
    *out << row.name;
}

class LowerCaseAnswer : public testing::ModuleFixture,
                        public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(LowerCaseAnswer, CountsAsTheUpperCaseKey) {
    const YesNoCase& row = GetParam();
    host.answersAsTyped = true;
    host.settings = row.settings;
    host.answers.assign(row.answers.begin(), row.answers.end());
    openTextFile("");
    loadHostSettings();
    std::strcpy(state.number, "0190123");
    state.callbackCode = 41;

    EXPECT_EQ(runStages(state, row.stage), RunEnd::kHangUp);

    EXPECT_EQ(host.menuCalls, row.notes);
    EXPECT_TRUE(host.answers.empty());
    EXPECT_EQ(host.callsAfterEnd, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, LowerCaseAnswer,
    ::testing::Values(
        // "n" to the consent question refuses the call-back; "y" leaves the note.
        YesNoCase{"ConsentRefused",
                  consentStage,
                  {},
                  {"n", "y"},
                  {"0 /T=Sysop, /S=Ringcheck not wanted"}},
        // "y" after the attempt gate's text leaves the note.
        YesNoCase{"AttemptGateNote",
                  attemptGate,
                  {{"ATMPTFLAGS", ""}},
                  {"y"},
                  {"0 /T=Sysop, /S=Ringcheck"}},
        // "y" after a forbidden prefix leaves the note.
        YesNoCase{"ForbiddenPrefixNote",
                  screenNumber,
                  {{"NONUMBERS", "0190"}},
                  {"y"},
                  {"0 /T=Sysop, /S=Ringcheck prefix"}},
        // "y" after the third wrong code leaves the note.
        YesNoCase{"ThirdWrongCodeNote",
                  verifyCaller,
                  {},
                  {"1", "2", "3", "y"},
                  {"0 /T=Sysop, /S=Ringcheck"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ringcheck

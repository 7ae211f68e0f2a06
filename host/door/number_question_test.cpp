#include "host/door/number_question.h"

#include <gtest/gtest.h>

#include "host/config/host_settings.h"
#include "module/testing/scripted_host.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

// A caller's answers to the question and what comes of them.
struct QuestionCase {
    const char* what;
    std::string keptBefore;  // the number an earlier session kept
    bool verifiedBefore = false;
    std::vector<std::string> answers;
    std::string number;  // given to the record afterwards
    std::string logged;
    int refusalsShown = 0;
};

void PrintTo(const QuestionCase& c, std::ostream* out) {
    *out << c.what;
}

class NumberQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(NumberQuestion, TakesOnlyANumberAndKeepsAVerifiedOne) {
    const QuestionCase& c = GetParam();
    test_support::TempDir folder;
    DoorCaller caller;
    caller.name = "Carol Caller";
    caller.userNumber = 2;
    if (!c.keptBefore.empty()) {
        folder.write("users.ini", "[user 2]\nname=Carol Caller\nvoice=" + c.keptBefore +
                                      "\ndata=" + (c.verifiedBefore ? c.keptBefore : "") + "\n");
    }
    KeptRecords kept(folder.file("users.ini"), caller, 0, true);
    ASSERT_TRUE(kept.open());
    ringcheck::testing::ScriptedHost host;
    host.answers.assign(c.answers.begin(), c.answers.end());
    const std::string logged = askForNumber(host, kDefaultNumberPrompt, kept);
    EXPECT_EQ(logged, c.logged);
    EXPECT_EQ(kept.number(), c.number);
    // Every answer was asked for, in a field of 30, and none more.
    EXPECT_TRUE(host.answers.empty());
    int fields = 0;
    for (std::size_t at = host.trace.find("<input30/"); at != std::string::npos;
         at = host.trace.find("<input30/", at + 1)) {
        ++fields;
    }
    EXPECT_EQ(fields, static_cast<int>(c.answers.size())) << host.trace;
    int refusals = 0;
    for (std::size_t at = host.screen().find("That is no telephone number");
         at != std::string::npos; at = host.screen().find("That is no telephone number", at + 1)) {
        ++refusals;
    }
    EXPECT_EQ(refusals, c.refusalsShown) << host.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberQuestion,
    ::testing::Values(
        // the first answer taken
        QuestionCase{
            "taken", "", false, {"555-0101"}, "555-0101", "the caller gave the number 555-0101"},
        // a name, then blanks inside: three refusals, no number
        QuestionCase{"three refused",
                     "",
                     false,
                     {"Carol Caller", "555 0101", "(555) 0101"},
                     "",
                     "the caller gave no number the door takes (3 answers refused), so there is "
                     "none to call",
                     3},
        QuestionCase{"third time",
                     "",
                     false,
                     {"---", "555;0101", "(555)0101"},
                     "(555)0101",
                     "the caller gave the number (555)0101",
                     2},
        // Enter keeps the number of an earlier session
        QuestionCase{
            "kept", "555-0199", false, {""}, "555-0199", "the caller kept the number 555-0199"},
        // but another one may still be given before it is verified
        QuestionCase{"changed",
                     "555-0199",
                     false,
                     {"555-0200"},
                     "555-0200",
                     "the caller gave the number 555-0200"},
        // three refusals lose no number kept before
        QuestionCase{"refused keeps",
                     "555-0199",
                     false,
                     {"x", "y", "z"},
                     "555-0199",
                     "the caller gave no number the door takes (3 answers refused), so the "
                     "number 555-0199 stays",
                     3},
        // after a verified call-back the caller is not asked
        QuestionCase{"verified",
                     "555-0199",
                     true,
                     {},
                     "555-0199",
                     "the number 555-0199 is verified, so the caller was not asked for one (the "
                     "sysop edits it in users.ini)"}));

struct AnswerCase {
    const char* typed;
    std::optional<NumberAnswerProblem> problem;
    const char* number;  // taken, when no problem
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << "\"" << c.typed << "\"";
}

class NumberAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(NumberAnswers, PassOnlyWhatATelephoneNumberIsMadeOf) {
    const AnswerCase& c = GetParam();
    std::string number = "unchanged";
    EXPECT_EQ(screenNumberAnswer(c.typed, number), c.problem);
    EXPECT_EQ(number, c.problem ? "unchanged" : c.number);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberAnswers,
                         ::testing::Values(
                             // every separator, blanks around dropped
                             AnswerCase{"  +1 ", NumberAnswerProblem::kNotAllowed, ""},
                             AnswerCase{" (555) 010-1 ", NumberAnswerProblem::kNotAllowed, ""},
                             AnswerCase{" (555)010-1.2/3 ", std::nullopt, "(555)010-1.2/3"},
                             AnswerCase{"555-0101", std::nullopt, "555-0101"},
                             // nothing, or separators only
                             AnswerCase{"", NumberAnswerProblem::kEmpty, ""},
                             AnswerCase{"   ", NumberAnswerProblem::kEmpty, ""},
                             AnswerCase{"-()./", NumberAnswerProblem::kNoDigit, ""},
                             // a modem's dial modifiers would act on the modem: ";" back to
                             // command mode, "W" wait, "," pause, "T"/"P" dialling
                             AnswerCase{"555-0101;", NumberAnswerProblem::kNotAllowed, ""},
                             AnswerCase{"555W0101", NumberAnswerProblem::kNotAllowed, ""},
                             AnswerCase{"555,0101", NumberAnswerProblem::kNotAllowed, ""},
                             // a name typed where the number belongs
                             AnswerCase{"Carol Caller", NumberAnswerProblem::kNotAllowed, ""}));

}  // namespace

}  // namespace bbshost::door

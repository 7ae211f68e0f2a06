#include "host/door/number_answer.h"

#include <gtest/gtest.h>

namespace bbshost::door {
namespace {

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

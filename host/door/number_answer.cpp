#include "host/door/number_answer.h"

namespace bbshost::door {

namespace {

bool isSeparator(char c) {
    return c == '-' || c == '(' || c == ')' || c == '.' || c == '/';
}

}  // namespace

const char* numberAnswerProblemText(NumberAnswerProblem problem) {
    switch (problem) {
        case NumberAnswerProblem::kEmpty:
            return "No number was given.";
        case NumberAnswerProblem::kNoDigit:
            return "That is no telephone number: it has no digit.";
        case NumberAnswerProblem::kNotAllowed:
            return "That is no telephone number: use digits and - ( ) . / only.";
    }
    return "That is no telephone number.";
}

std::optional<NumberAnswerProblem> screenNumberAnswer(std::string_view typed, std::string& number) {
    std::size_t begin = typed.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return NumberAnswerProblem::kEmpty;
    }
    std::size_t end = typed.find_last_not_of(' ') + 1;
    std::string_view text = typed.substr(begin, end - begin);
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (!isSeparator(c)) {
            return NumberAnswerProblem::kNotAllowed;
        }
    }
    if (!digit) {
        return NumberAnswerProblem::kNoDigit;
    }
    number = std::string(text);
    return std::nullopt;
}

}  // namespace bbshost::door

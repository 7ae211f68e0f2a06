#include "host/door/number_answer.h"

#include "module/dial_characters.h"

namespace bbshost::door {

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
    const std::string text(typed.substr(begin, end - begin));
    // The module's own rule for what may be dialled, so an answer the door
    // takes is never one the module then refuses.
    switch (ringcheck::checkDialCharacters(text.c_str()).fault) {
        case ringcheck::NumberFault::kNone:
            break;
        case ringcheck::NumberFault::kEmpty:
            return NumberAnswerProblem::kEmpty;
        case ringcheck::NumberFault::kNoDigit:
            return NumberAnswerProblem::kNoDigit;
        case ringcheck::NumberFault::kOtherCharacter:
            return NumberAnswerProblem::kNotAllowed;
    }
    // A NUL typed in would cut the text short where the module reads it.
    if (text.find('\0') != std::string::npos) {
        return NumberAnswerProblem::kNotAllowed;
    }
    number = text;
    return std::nullopt;
}

}  // namespace bbshost::door

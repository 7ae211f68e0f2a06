/*
 * Asks the caller, over the host's terminal, for the telephone number to call back and leaves an
 * accepted one in the kept records. askForNumber reads an answer, has screenNumberAnswer trim and
 * check it, then either stores the result or shows the refusal line from numberAnswerProblemText
 * and asks again. Each way out returns a sentence for the log, so the number itself travels
 * through KeptRecords.
 */
#include "host/door/number_question.h"

#include "module/dial_characters.h"

namespace bbshost::door {

std::string askForNumber(ringcheck::HostServices& host, const std::string& prompt,
                         KeptRecords& kept) {
    // Tested before anything is printed, so a caller whose number is fixed sees no question.
    if (kept.numberFixed()) {
        return "the number " + kept.number() +
               " is verified, so the caller was not asked for one (the sysop edits it in "
               "users.ini)";
    }
    const std::string before = kept.number();
    host.setColor(7);
    host.termPrintf("\n");
    if (!before.empty()) {
        host.termPrintf("We have %s as your number; press Enter to keep it.\n", before.c_str());
    }
    // A prompt ends in a blank before the field, whatever the setting's trim left.
    const std::string shown = prompt.back() == ' ' ? prompt : prompt + " ";
    for (int answer = 1; answer <= kNumberAnswers; ++answer) {
        host.termPrintf("%s", shown.c_str());
        // One byte beyond the field's 30 characters, all zeroed, so the text ends in a NUL when it
        // is turned into a string_view below.
        char typed[kMaxNumberAnswer + 1] = {};
        host.inputLine(typed, kMaxNumberAnswer, 3);
        host.termPrintf("\n");
        std::string number;
        std::optional<NumberAnswerProblem> problem = screenNumberAnswer(typed, number);
        // Enter is an answer just when there is a number to keep; with none, the empty answer is
        // refused and uses up one of the three tries.
        if (problem == NumberAnswerProblem::kEmpty && !before.empty()) {
            return "the caller kept the number " + before;
        }
        if (!problem) {
            kept.giveNumber(number);
            return "the caller gave the number " + number;
        }
        host.setColor(1);
        host.termPrintf("%s\n", numberAnswerProblemText(*problem));
        host.setColor(7);
    }
    // Nothing is lost: a number kept before stays.
    return "the caller gave no number the door takes (" + std::to_string(kNumberAnswers) +
           " answers refused)" +
           (before.empty() ? std::string(", so there is none to call")
                           : ", so the number " + before + " stays");
}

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
    // The + 1 makes the end exclusive: for two blanks, 555-0101 and one blank, begin is 2 and end
    // is 10, so 8 characters are kept.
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
    // Assigned last, so a refused answer leaves the caller's string as it was.
    number = text;
    return std::nullopt;
}

}  // namespace bbshost::door

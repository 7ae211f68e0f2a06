/*
 * Puts the number question to the caller and returns one sentence for the log on how it ended. A
 * verified number ends it before anything is shown. Otherwise each typed line goes through
 * screenNumberAnswer, and the record changes only when an answer passes.
 */
#include "host/door/number_question.h"

#include "host/door/number_answer.h"

namespace bbshost::door {

// The prompt must not be empty, because its last character is read; chooseRecordKeeping refuses an
// empty setting.
std::string askForNumber(ringcheck::HostServices& host, const std::string& prompt,
                         KeptRecords& kept) {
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
        // The extra zeroed byte leaves room for a terminator after 30 characters.
        char typed[kMaxNumberAnswer + 1] = {};
        host.inputLine(typed, kMaxNumberAnswer, 3);
        host.termPrintf("\n");
        std::string number;
        std::optional<NumberAnswerProblem> problem = screenNumberAnswer(typed, number);
        // Enter ends the question only when there is a number to keep; without one it is refused
        // and uses up a try.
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

}  // namespace bbshost::door

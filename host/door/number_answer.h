#pragma once
// The telephone number a door caller types when the door asks for it
// (ASKNUMBER=yes).  The answer goes to the dialer and from there to the
// modem behind the dial command, so only what a telephone number is made
// of passes: digits and the separators - ( ) . / , with at least one
// digit, by the module's own rule (module/dial_characters.h).  Blanks around the answer are dropped; a blank inside refuses it,
// as a letter or a modem command character (; , W @ ! T P) would.

#include <optional>
#include <string>
#include <string_view>

namespace bbshost::door {

// The longest answer taken; longer input is ignored as it is typed.
inline constexpr int kMaxNumberAnswer = 30;

enum class NumberAnswerProblem {
    kEmpty,       // nothing but blanks
    kNoDigit,     // separators only
    kNotAllowed,  // a character other than a digit or - ( ) . /
};

// One line for the caller: "That is no telephone number: ...".
const char* numberAnswerProblemText(NumberAnswerProblem problem);

// The answer without the blanks around it, or the problem.
std::optional<NumberAnswerProblem> screenNumberAnswer(std::string_view typed, std::string& number);

}  // namespace bbshost::door

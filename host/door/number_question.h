#pragma once
// ASKNUMBER=yes: before the module runs, the door asks the caller for the
// number to call back, since the package's own numbers cannot be trusted
// (ENiGMA½ keeps none and writes 123-456-7890 for everyone).
//
//   - asked once a session, on one line: NUMBERPROMPT, then an input field
//     of 30 characters; a number kept from an earlier session is shown
//     first and Enter keeps it;
//   - the answer is screened (screenNumberAnswer, below); a refused one is said so in
//     colour 1 and asked again, three answers in all; after that a number
//     kept before stays, and without one the module says it cannot be
//     dialled;
//   - not asked after a verified call-back: the kept number then no longer
//     changes at the caller's word (the sysop edits it in users.ini).

#include <optional>
#include <string>
#include <string_view>

#include "host/records/kept_records.h"
#include "module/host_services.h"

namespace bbshost::door {

inline constexpr int kNumberAnswers = 3;

// Asks through `host` and gives the number to `kept`; says for bbs.log
// what came of it.
std::string askForNumber(ringcheck::HostServices& host, const std::string& prompt,
                         KeptRecords& kept);

// The telephone number a door caller types when the door asks for it
// (ASKNUMBER=yes).  The answer goes to the dialer and from there to the
// modem behind the dial command, so only what a telephone number is made
// of passes: digits and the separators - ( ) . / , with at least one
// digit, by the module's own rule (module/dial_characters.h).  Blanks
// around the answer are dropped; a blank inside refuses it, as a letter or a modem command
// character (; , W @ ! T P) would.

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

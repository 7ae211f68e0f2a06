/*
 * Picks the words for a number already judged undiallable: a blank is looked for first, then the
 * module's own character check decides, and emptiness is what remains.
 */
#include "host/check/undiallable_reason.h"

#include "host/check/finding.h"
#include "module/dial_characters.h"

namespace boardcheck {

std::string undiallableReason(const char* number) {
    for (const char* c = number; *c != '\0'; ++c) {
        if (*c == ' ' || *c == '\t') {
            return "holds a blank";
        }
    }
    const ringcheck::NumberCheck check = ringcheck::checkDialCharacters(number);
    if (check.fault == ringcheck::NumberFault::kOtherCharacter) {
        return "holds \"" + harmlessForChecker(std::string(1, check.character)) +
               "\", which is no digit or separator";
    }
    if (check.fault == ringcheck::NumberFault::kNoDigit) {
        return "holds no digit";
    }
    // Reached when there is no blank and the check reports neither of the two faults above.
    return "is empty once NETNUMBER is taken off";
}

}  // namespace boardcheck

/*
 * Finds numbers that NONUMBERS is meant to stop but that get past it behind a leading 1 or 0: one
 * function judges a single number, the other the list itself. Both split the list with prefixesOf
 * and leave the comparing to the module's own matchesForbiddenPrefix, so their answers follow the
 * module's rule. They share no state and need no order of calls.
 */
#include "host/check/long_distance_check.h"

#include "host/check/setting_sense_check.h"
#include "module/bounded_text.h"
#include "module/module_state.h"
#include "module/number_choice.h"

namespace boardcheck {

namespace {

// Gives "1900" for "1-900". A text without digits gives an empty string, so callers test for that
// before they read digits[0].
std::string digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

// NONUMBERS split as the module splits it: at single spaces.
std::vector<std::string> prefixesOf(const char* list) {
    std::vector<std::string> prefixes;
    std::string text(list);
    std::size_t start = 0;
    while (start < text.size()) {
        // Searching from start + 1 keeps every piece at least one character long. A second space
        // in a row thus joins the next prefix: "900  976" gives "900" and " 976".
        const std::size_t space = text.find(' ', start + 1);
        prefixes.push_back(text.substr(start, space == std::string::npos ? space : space - start));
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    return prefixes;
}

bool isTrunkDigit(char digit) {
    return digit == '1' || digit == '0';
}

}  // namespace

std::optional<std::string> hiddenForbiddenPrefix(const std::string& number,
                                                 const ringcheck::ModuleSettings& settings) {
    char dialled[sizeof ringcheck::ModuleState::number];
    ringcheck::copyText(dialled, sizeof dialled, number.c_str());
    if (ringcheck::judgeNumber(dialled, settings) != ringcheck::NumberVerdict::kDial) {
        return std::nullopt;
    }
    // Read from the buffer only after judgeNumber has worked on it: with NETNUMBER 9,
    // "9-1-900-555-0101" has to begin with the 1 here, not the 9.
    const std::string digits = digitsOf(dialled);
    if (digits.empty() || !isTrunkDigit(digits[0])) {
        return std::nullopt;
    }
    // Just one digit is dropped: 19005550101 becomes 9005550101, which matches 900.
    const std::string rest = digits.substr(1);
    // Tried one prefix at a time, so that the finding can name the one that matched; the first
    // match ends the search.
    for (const std::string& prefix : prefixesOf(settings.noNumbers)) {
        if (ringcheck::matchesForbiddenPrefix(rest.c_str(), prefix.c_str())) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely
            // (-Wrestrict) about a literal prepended to a temporary.
            std::string finding = "\"";
            finding += harmlessForChecker(number);
            finding += "\" is NONUMBERS' ";
            finding += harmlessForChecker(prefix);
            finding += " dialled with a leading ";
            finding += digits[0];
            finding +=
                ": the module compares the number from its first digit and would call it; list ";
            finding += digits[0];
            finding += digitsOf(prefix);
            finding += " in NONUMBERS too";
            return finding;
        }
    }
    return std::nullopt;
}

void checkLongDistanceForms(const bbshost::ModuleSettingsRead& zunk, const std::string& fileName,
                            Findings& findings) {
    const ringcheck::ModuleSettings& settings = zunk.effective;
    for (const std::string& prefix : prefixesOf(settings.noNumbers)) {
        const std::string digits = digitsOf(prefix);
        if (digits.empty() || isTrunkDigit(digits[0])) {
            continue;
        }
        const std::string one = "1" + digits;
        const std::string zero = "0" + digits;
        // Asked of the whole list, so a shorter entry covers a longer form: in "900 1", the 1
        // already forbids 1900. One form found is enough to skip the prefix.
        if (ringcheck::matchesForbiddenPrefix(one.c_str(), settings.noNumbers) ||
            ringcheck::matchesForbiddenPrefix(zero.c_str(), settings.noNumbers)) {
            continue;
        }
        findings.push_back(
            {fileName, zunk.lineOf(ringcheck::Setting::kNoNumbers),
             "NONUMBERS lists " + harmlessForChecker(prefix) +
                 " but not its long-distance form: the module compares a number from its first "
                 "digit, so " +
                 one + "... (or " + zero +
                 "... where long distance begins with 0) would be called; list every form a "
                 "number may be dialled in (" +
                 harmlessForChecker(prefix) + " " + one + ")"});
    }
}

}  // namespace boardcheck

/*
 * Trims blanks and tabs, checks length, digits and range, and writes the result only once all of
 * them have passed.
 */
#include "host/board/whole_number.h"

namespace bbshost {

bool parseWholeNumber(std::string_view text, std::size_t maxDigits, long high, long& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // Leading zeros count as digits: "007" with `maxDigits` 2 is refused.
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    long parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace bbshost

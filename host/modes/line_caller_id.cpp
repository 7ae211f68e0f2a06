/*
 * Reduces the raw caller ID to an optional text made harmless for the log, then words two log
 * lines from it. An empty optional reads "none" in the start line and gives no dial line at all.
 */
#include "host/modes/line_caller_id.h"

#include <cctype>
#include <cstring>

#include "host/text/harmless_text.h"

namespace bbshost {

namespace {

std::string digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits.push_back(c);
        }
    }
    return digits;
}

}  // namespace

std::optional<std::string> callerIdFrom(const char* value) {
    if (value == nullptr || value[0] == '\0' || std::strcmp(value, "none") == 0) {
        return std::nullopt;
    }
    // Looks at 33 bytes at most, however long the value: 32 are kept whole, a 33rd only shows that
    // the value must be cut.
    const std::size_t length = strnlen(value, kCallerIdMax + 1);
    if (length > kCallerIdMax) {
        return harmlessForLog(std::string_view(value, kCallerIdMax)) + " (cut)";
    }
    return harmlessForLog(std::string_view(value, length));
}

std::string callerIdStartNote(const std::optional<std::string>& callerId) {
    return callerId ? "caller ID: " + *callerId : "caller ID: none";
}

std::optional<std::string> callerIdDialNote(const std::optional<std::string>& callerId,
                                            const std::string& number) {
    if (!callerId) {
        return std::nullopt;
    }
    const std::string shown = harmlessForLog(number);
    const std::string called = digitsOf(*callerId);
    if (called.empty()) {
        return "the call-back dials " + shown + "; the caller ID (" + *callerId +
               ") holds no number to compare";
    }
    // Only digits count, so 555-0101 matches 5550101. The " (cut)" mark adds none.
    const bool same = called == digitsOf(number);
    return "the call-back dials " + shown + (same ? ", the number" : ", not the number") +
           " that called in (caller ID " + *callerId + "); nothing is decided on it";
}

}  // namespace bbshost

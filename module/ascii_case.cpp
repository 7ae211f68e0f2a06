/*
 * Compares and upper-cases zero-terminated text one character at a time through toUpperAscii.
 */
#include "module/ascii_case.h"

namespace ringcheck {

bool equalIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (toUpperAscii(*a) != toUpperAscii(*b)) {
            return false;
        }
        // The characters match here, so one zero test shows that both strings end together.
        if (*a == '\0') {
            return true;
        }
    }
}

// A count of zero or less compares nothing and gives true.
bool prefixEqualIgnoringCase(const char* a, const char* b, int count) {
    for (int i = 0; i < count; ++i) {
        if (toUpperAscii(a[i]) != toUpperAscii(b[i])) {
            return false;
        }
        // Both end here together: shorter than `count`, so not equal.
        if (a[i] == '\0') {
            return false;
        }
    }
    return true;
}

void upperCaseInPlace(char* text) {
    for (; *text != '\0'; ++text) {
        *text = toUpperAscii(*text);
    }
}

}  // namespace ringcheck

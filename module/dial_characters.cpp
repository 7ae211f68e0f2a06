/*
 * Scans a number for what may be dialled and turns a single character into text fit for a log
 * line.
 */
#include "module/dial_characters.h"

namespace ringcheck {

bool isNumberSeparator(char c) {
    return c == '-' || c == '(' || c == ')' || c == '.' || c == '/';
}

NumberCheck checkDialCharacters(const char* number) {
    if (number[0] == '\0') {
        return {NumberFault::kEmpty};
    }
    // Separators alone pass the loop, so "(-)" ends as kNoDigit, while "55;1" stops at ";" and
    // reports it.
    bool digit = false;
    for (const char* p = number; *p != '\0'; ++p) {
        if (isDialDigit(*p)) {
            digit = true;
        } else if (!isNumberSeparator(*p)) {
            return {NumberFault::kOtherCharacter, *p};
        }
    }
    return {digit ? NumberFault::kNone : NumberFault::kNoDigit};
}

void showCharacter(char c, char (&shown)[kShownCharacterSize]) {
    constexpr char kHex[] = "0123456789ABCDEF";
    // Plain char may be signed; as unsigned, 0x9B splits into 9 and 11, which pick "9" and "B"
    // from the table.
    const auto byte = static_cast<unsigned char>(c);
    int at = 0;
    shown[at++] = '"';
    if (byte >= 32 && byte < 127 && c != '"' && c != '\\') {
        shown[at++] = c;
    } else {
        shown[at++] = '\\';
        shown[at++] = 'x';
        shown[at++] = kHex[byte >> 4];
        shown[at++] = kHex[byte & 0x0F];
    }
    shown[at++] = '"';
    shown[at] = '\0';
}

}  // namespace ringcheck

/*
 * Checks a number in one pass that stops at the first forbidden character: "555;1" gives
 * kOtherCharacter with ';', while "(-)" gets through the loop and ends as kNoDigit.
 */
#include "dialer/phone_number.h"

namespace zunkx {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSeparator(char c) {
    return c == '-' || c == '(' || c == ')' || c == '.' || c == '/';
}

}  // namespace

PhoneNumberCheck checkPhoneNumber(const char* number) {
    bool digit = false;
    for (const char* p = number; *p != '\0'; ++p) {
        if (isDigit(*p)) {
            digit = true;
        } else if (!isSeparator(*p)) {
            return {PhoneNumberFault::kOtherCharacter, *p};
        }
    }
    return {digit ? PhoneNumberFault::kNone : PhoneNumberFault::kNoDigit};
}

}  // namespace zunkx

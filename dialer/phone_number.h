#pragma once
// What the dialer dials: the phone number goes to the modem right behind
// the dial prefix, where nearly every character but a digit is a command
// of its own (";" back to command mode, "!" a hook flash, "," "W" "@"
// waits, "T" "P" the dial mode, "*" "#" exchange codes). A number may hold
// only digits and the separators people write between groups; dial
// modifiers the sysop wants belong in the dial prefix.

namespace zunkx {

enum class PhoneNumberFault {
    kNone,
    kNoDigit,         // empty, or separators only
    kOtherCharacter,  // a character that is neither a digit nor a separator
};

struct PhoneNumberCheck {
    PhoneNumberFault fault = PhoneNumberFault::kNone;
    char character = '\0';  // kOtherCharacter: the first such character
};

// Digits and the separators "-", "(", ")", "." and "/".
PhoneNumberCheck checkPhoneNumber(const char* number);

}  // namespace zunkx

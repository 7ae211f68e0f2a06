#pragma once
// What a number the module dials may hold.  The caller writes their own
// numbers, and the number goes to the modem right behind the dial command,
// where nearly every character but a digit is a command of its own: ";"
// back to command mode, "!" a hook flash, "," "W" "@" waits, "T" "P" the
// dial mode, "*" "#" exchange codes.  Only digits and the separators people
// write between groups are let through.

namespace ringcheck {

constexpr bool isDialDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-", "(", ")", "." and "/".
bool isNumberSeparator(char c);

// Why a number cannot be dialled.
enum class NumberFault {
    kNone,
    kEmpty,
    kNoDigit,         // only separators
    kOtherCharacter,  // a character that is neither a digit nor a separator
};

struct NumberCheck {
    NumberFault fault = NumberFault::kNone;
    char character = '\0';  // kOtherCharacter: the first such character
};

// Checks every character of the terminated `number`.
NumberCheck checkDialCharacters(const char* number);

// A quote, at most four characters, a quote and the terminator.
inline constexpr int kShownCharacterSize = 7;

// `c` in double quotes as a log line shows it: the bytes from 32 to 126 as
// themselves, except `"` and `\`; every other byte as \x and two capital hex
// digits ("\x9B"), so no control or 8-bit byte reaches the log raw.
void showCharacter(char c, char (&shown)[kShownCharacterSize]);

}  // namespace ringcheck

#pragma once
// The dialer's nine command-line settings, converted and copied into their
// fixed buffers. Words after the ninth are ignored.
//
//   zunkx portNumber lineSpeed phoneNumber dialTimeout resetCommand
//         initCommand dialPrefix okResponse dialAttempts

#include <cstddef>
#include <cstdint>
#include <string>

namespace zunkx {

inline constexpr int kArgumentCount = 9;

struct DialerSettings {
    std::int16_t portNumber = 0;   // 1 for the first port
    std::int16_t lineSpeed = 0;    // bps; 0 for a caller at the local console
    char phoneNumber[80] = {};     // at most 79 characters
    std::int16_t dialTimeout = 0;  // seconds per reply line of the dial step
    char resetCommand[20] = {};    // at most 18 characters, then "\r"
    char initCommand[20] = {};     // at most 18 characters, then "\r"
    char dialPrefix[20] = {};      // at most 19 characters
    char okResponse[100] = {};     // at most 99 characters
    std::int16_t dialAttempts = 0;
};

enum class ArgumentError {
    kNone,
    kTooFewArguments,
    kPhoneNumberTooLong,
    kPhoneNumberCharacter,  // a character that is neither a digit nor a separator
    kPhoneNumberWithoutDigit,
    kResetCommandTooLong,
    kInitCommandTooLong,
    kDialPrefixTooLong,
    kOkResponseTooLong,
};

// What readArguments refused, and for kPhoneNumberCharacter which character.
struct ArgumentRefusal {
    ArgumentError error = ArgumentError::kNone;
    char character = '\0';
};

// One line for the person who ran the dialer, ending in "\n"; a refused
// character is shown harmlessly (harmless_text.h). Empty for kNone.
std::string argumentErrorMessage(const ArgumentRefusal& refusal);

// Decimal conversion: skips leading blanks and tabs, takes one optional '+'
// or '-', then decimal digits up to the first other character. No digits
// gives 0. The result keeps the low 16 bits, as a signed number.
std::int16_t decimalValue(const char* text);

// Copies the NUL-terminated `source` into `target` of `capacity` bytes
// (terminating NUL included). Returns false, leaving `target` empty, when
// the text does not fit: a cut command or number would do the wrong thing.
bool copyArgument(char* target, std::size_t capacity, const char* source);

// Reads argv[1] to argv[9] into `settings`, appending "\r" to the reset and
// init commands. Refuses fewer than nine arguments (or a missing one), any
// text too long for its buffer, and a phone number that checkPhoneNumber
// faults (phone_number.h), whose other characters the modem would take as
// commands. On refusal `settings` must not be used. Prints nothing.
ArgumentRefusal readArguments(int argc, const char* const* argv, DialerSettings& settings);

}  // namespace zunkx

/*
 * Turns the command line into a filled settings struct, or into a refusal that can be worded as
 * one line of text. The reader goes through the words in order and returns at the first fault, so
 * a later fault goes unreported until the earlier one is mended. Texts pass through a bounded
 * copy, numbers through a conversion that cannot fail. Nothing is printed or kept between calls:
 * the caller hands the returned refusal to the message function and decides where the text goes.
 */
#include "dialer/arguments.h"

#include <cstring>

#include "dialer/harmless_text.h"
#include "dialer/phone_number.h"

namespace zunkx {

std::string argumentErrorMessage(const ArgumentRefusal& refusal) {
    switch (refusal.error) {
        case ArgumentError::kNone:
            return "";
        case ArgumentError::kTooFewArguments:
            return "zunkx: nine arguments needed: portNumber lineSpeed phoneNumber dialTimeout "
                   "resetCommand initCommand dialPrefix okResponse dialAttempts\n";
        case ArgumentError::kPhoneNumberTooLong:
            return "zunkx: phone number longer than 79 characters; nothing dialled\n";
        case ArgumentError::kPhoneNumberCharacter: {
            // Room for the longest form shown, a backslash, "x" and two hex digits as in \x0D,
            // plus the NUL.
            char shown[5];
            showHarmlessly(std::string_view(&refusal.character, 1), shown, sizeof shown);
            return std::string("zunkx: phone number holds \"") + shown +
                   "\", which is no digit or separator (- ( ) . /); nothing dialled\n";
        }
        case ArgumentError::kPhoneNumberWithoutDigit:
            return "zunkx: phone number holds no digit; nothing dialled\n";
        case ArgumentError::kResetCommandTooLong:
            return "zunkx: reset command longer than 18 characters; nothing dialled\n";
        case ArgumentError::kInitCommandTooLong:
            return "zunkx: init command longer than 18 characters; nothing dialled\n";
        case ArgumentError::kDialPrefixTooLong:
            return "zunkx: dial prefix longer than 19 characters; nothing dialled\n";
        case ArgumentError::kOkResponseTooLong:
            return "zunkx: ok response longer than 99 characters; nothing dialled\n";
    }
    // Reached only by a value that is none of the enumerators, since each case above returns.
    return "zunkx: bad command line\n";
}

std::int16_t decimalValue(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic wraps instead of overflowing; only the low 16 bits
    // are kept, and those come out the same.
    std::uint32_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
        ++p;
    }
    if (negative) {
        // Negating modulo 2^32 keeps the low 16 bits right: "-7" gives FFFFFFF9h, whose low half
        // FFF9h reads as -7.
        value = 0u - value;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

bool copyArgument(char* target, std::size_t capacity, const char* source) {
    const std::size_t length = std::strlen(source);
    if (capacity == 0) {
        return false;
    }
    // Equality is refused too, because the NUL needs a byte: 79 characters fit an 80-byte buffer,
    // 80 do not.
    if (length >= capacity) {
        target[0] = '\0';
        return false;
    }
    std::memcpy(target, source, length + 1);
    return true;
}

namespace {

// Copies a modem command and closes it with the carriage return.
bool copyCommand(char* target, std::size_t capacity, const char* source) {
    // Holding back one byte leaves room for the "\r": with 20 bytes, 18 characters, the "\r" and
    // the NUL fill the buffer exactly. The capacity must be at least 1, or the subtraction wraps.
    if (!copyArgument(target, capacity - 1, source)) {
        return false;
    }
    std::strcat(target, "\r");
    return true;
}

}  // namespace

ArgumentRefusal readArguments(int argc, const char* const* argv, DialerSettings& settings) {
    // argv[0] is the program name, so nine arguments mean an argc of at least 10. Refusals up to
    // the end of the loop below leave the settings untouched; later ones leave them partly filled.
    if (argc < kArgumentCount + 1 || argv == nullptr) {
        return {ArgumentError::kTooFewArguments};
    }
    for (int i = 1; i <= kArgumentCount; ++i) {
        if (argv[i] == nullptr) {
            return {ArgumentError::kTooFewArguments};
        }
    }
    // A value too long is refused, never cut: a cut would dial a wrong
    // number or send a wrong command (docs/behaviour-dialer.md).
    settings = DialerSettings{};
    settings.portNumber = decimalValue(argv[1]);
    // Numbers are not refused here: "abc" becomes 0, which dialerMain takes as a local caller.
    settings.lineSpeed = decimalValue(argv[2]);
    if (!copyArgument(settings.phoneNumber, sizeof settings.phoneNumber, argv[3])) {
        return {ArgumentError::kPhoneNumberTooLong};
    }
    // Whoever started the dialer, the number cannot reprogram the modem.
    const PhoneNumberCheck number = checkPhoneNumber(settings.phoneNumber);
    if (number.fault == PhoneNumberFault::kOtherCharacter) {
        // The character travels with the error so that argumentErrorMessage can name it.
        return {ArgumentError::kPhoneNumberCharacter, number.character};
    }
    if (number.fault == PhoneNumberFault::kNoDigit) {
        return {ArgumentError::kPhoneNumberWithoutDigit};
    }
    settings.dialTimeout = decimalValue(argv[4]);
    if (!copyCommand(settings.resetCommand, sizeof settings.resetCommand, argv[5])) {
        return {ArgumentError::kResetCommandTooLong};
    }
    if (!copyCommand(settings.initCommand, sizeof settings.initCommand, argv[6])) {
        return {ArgumentError::kInitCommandTooLong};
    }
    if (!copyArgument(settings.dialPrefix, sizeof settings.dialPrefix, argv[7])) {
        return {ArgumentError::kDialPrefixTooLong};
    }
    if (!copyArgument(settings.okResponse, sizeof settings.okResponse, argv[8])) {
        return {ArgumentError::kOkResponseTooLong};
    }
    // Zero or a negative count passes as well; dialerMain then hangs up without dialling.
    settings.dialAttempts = decimalValue(argv[9]);
    return {};
}

}  // namespace zunkx

// The dialer's command line: any words, as the host may hand them on.
// The input is split at line feeds into argv[1..] (at most twelve words;
// argv[0] is the program's name).  Checks that an accepted command line
// fits every buffer and dials nothing but digits and separators, that every
// refusal says why in one printable line, and that the decimal conversion
// agrees with a plain model of it: blanks and tabs, one sign, digits, low
// 16 bits kept.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialer/arguments.h"

namespace {

// The conversion worked out digit by digit modulo 2^16.
std::int16_t modelDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<unsigned>(text[i] - '0')) % 65536;
    }
    if (negative) {
        value = (65536 - value) % 65536;
    }
    return static_cast<std::int16_t>(value >= 32768 ? static_cast<int>(value) - 65536
                                                    : static_cast<int>(value));
}

bool terminatedWithin(const char* text, std::size_t capacity) {
    return std::memchr(text, '\0', capacity) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (words.size() < 12 && start <= input.size()) {
        const std::size_t end = input.find('\n', start);
        words.push_back(input.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    std::vector<const char*> argv{"zunkx"};
    for (std::string& word : words) {
        // A word ends at its first NUL, as a C argument does.
        word.resize(std::strlen(word.c_str()));
        argv.push_back(word.c_str());
        if (zunkx::decimalValue(word.c_str()) != modelDecimal(word)) {
            std::abort();
        }
    }
    argv.push_back(nullptr);

    zunkx::DialerSettings settings;
    const zunkx::ArgumentRefusal refusal =
        zunkx::readArguments(static_cast<int>(argv.size() - 1), argv.data(), settings);
    const zunkx::ArgumentError error = refusal.error;
    const std::string message = zunkx::argumentErrorMessage(refusal);
    if (message.empty() != (error == zunkx::ArgumentError::kNone)) {
        std::abort();  // every refusal has its message, and only a refusal
    }
    if (error != zunkx::ArgumentError::kNone) {
        // One line of printable ASCII: the host puts it in its logs.
        if (message.back() != '\n' || message.find('\n') != message.size() - 1) {
            std::abort();
        }
        for (const char c : message.substr(0, message.size() - 1)) {
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
                std::abort();
            }
        }
        return 0;
    }
    if (argv.size() - 1 < zunkx::kArgumentCount) {
        std::abort();
    }
    if (!terminatedWithin(settings.phoneNumber, sizeof settings.phoneNumber) ||
        !terminatedWithin(settings.resetCommand, sizeof settings.resetCommand) ||
        !terminatedWithin(settings.initCommand, sizeof settings.initCommand) ||
        !terminatedWithin(settings.dialPrefix, sizeof settings.dialPrefix) ||
        !terminatedWithin(settings.okResponse, sizeof settings.okResponse)) {
        std::abort();
    }
    // The commands go out closed by their carriage return, the number as given.
    const std::size_t resetLength = std::strlen(settings.resetCommand);
    const std::size_t initLength = std::strlen(settings.initCommand);
    if (resetLength == 0 || settings.resetCommand[resetLength - 1] != '\r' || initLength == 0 ||
        settings.initCommand[initLength - 1] != '\r' ||
        std::strcmp(settings.phoneNumber, argv[3]) != 0) {
        std::abort();
    }
    // Nothing but digits and separators reaches the modem, and a digit at least.
    bool digit = false;
    for (const char* p = settings.phoneNumber; *p != '\0'; ++p) {
        digit = digit || (*p >= '0' && *p <= '9');
        if (std::strchr("0123456789-()./", *p) == nullptr) {
            std::abort();
        }
    }
    if (!digit) {
        std::abort();
    }
    if (settings.portNumber != modelDecimal(argv[1]) ||
        settings.lineSpeed != modelDecimal(argv[2]) ||
        settings.dialTimeout != modelDecimal(argv[4]) ||
        settings.dialAttempts != modelDecimal(argv[9])) {
        std::abort();
    }
    return 0;
}

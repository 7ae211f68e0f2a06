/*
 * Works out what the module would dial for a stored number and how long the dialer command for it
 * would be. numberToDial strips and screens the number, and its result is what dialerCommandLength
 * expects. The length is summed from the parts without building the command.
 */
#include "host/board_check/dial_command_check.h"

#include <cstring>

namespace boardcheck {

namespace {

constexpr const char* kOptionCodes = "*N*H*Q*W*Y*S";
constexpr const char* kDialerSuffix = "x.exe";
constexpr const char* kPortAndSpeed = " *P *B ";
constexpr const char* kDialerValues[] = {"DELAY",   "MODEMRES", "MODEMINIT",
                                         "DIALCMD", "RESPONSE", "ATTEMPTS"};

bool beginsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// NONUMBERS: each prefix runs from its first character, whatever it is, up
// to the next space; the next one starts behind that space.
bool forbidden(const std::string& number, const std::string& list) {
    std::size_t start = 0;
    while (start < list.size()) {
        // Searching from `start + 1` lets a prefix begin with a space: "0900  118" gives "0900"
        // and " 118".
        std::size_t end = list.find(' ', start + 1);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (beginsWith(number, list.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> numberToDial(const std::string& stored,
                                        const EffectiveSettings& settings) {
    std::string number = stored;
    const std::string net = settings.value("NETNUMBER");
    // A number equal to the prefix stays whole, while "0301" with prefix "030" becomes empty and
    // is turned down below.
    if (!net.empty() && number.size() > net.size() && beginsWith(number, net)) {
        number.erase(0, net.size() + 1);
    }
    // Screening follows the stripping, so "030-0900" is compared as "0900".
    if (forbidden(number, settings.value("NONUMBERS"))) {
        return std::nullopt;
    }
    if (number.empty() || number.find_first_of(" \t") != std::string::npos) {
        return std::nullopt;
    }
    return number;
}

std::size_t dialerCommandLength(const std::string& module, const std::string& number,
                                const EffectiveSettings& settings) {
    std::size_t length = std::strlen(kOptionCodes) + module.size() + std::strlen(kDialerSuffix) +
                         std::strlen(kPortAndSpeed) + number.size();
    // The 1 is the blank before each value, so an empty value still adds to the length.
    for (const char* key : kDialerValues) {
        length += 1 + settings.value(key).size();
    }
    return length;
}

}  // namespace boardcheck

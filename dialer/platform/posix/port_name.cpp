/*
 * Splits a port value at its last "@" into device and locked rate, and puts a bad rate into words;
 * portRateProblem calls parsePortName, so both follow one rule.
 */
#include "dialer/platform/posix/port_name.h"

#include "dialer/platform/posix/serial_line.h"

namespace zunkx {

namespace {

// Keeps the rate at 99999999 or less, which fits even a 32-bit long, so the sum in parsePortName
// cannot overflow.
constexpr std::size_t kMostRateDigits = 8;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

PortName parsePortName(const std::string& value) {
    const std::size_t at = value.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == value.size() ||
        value.size() - at - 1 > kMostRateDigits) {
        return {value, 0};
    }
    long rate = 0;
    for (std::size_t i = at + 1; i < value.size(); ++i) {
        if (!isDigit(value[i])) {
            return {value, 0};
        }
        rate = rate * 10 + (value[i] - '0');
    }
    return {value.substr(0, at), rate};
}

std::optional<std::string> portRateProblem(const std::string& value) {
    const std::size_t at = value.rfind('@');
    if (at == std::string::npos || at == 0) {
        return std::nullopt;
    }
    const std::string tail = value.substr(at + 1);
    const PortName name = parsePortName(value);
    // A split drops at least "@" and one digit, so a device equal to value means no rate was
    // taken.
    if (name.device != value) {
        if (serial_line::speedOfRate(name.lockedRate) == B0) {
            return "\"" + tail + "\" after \"@\" is no rate a serial line runs at (50 to 4000000)";
        }
        return std::nullopt;
    }
    if (tail.empty()) {
        return "\"@\" has no rate after it (as in @115200)";
    }
    // The first character decides: "11520O" is reported as a mistyped rate, "home" passes as part
    // of the name.
    if (isDigit(tail[0]) || tail[0] == '-' || tail[0] == '+') {
        return "\"" + tail + "\" after \"@\" is no rate (digits only, as in @115200)";
    }
    return std::nullopt;  // a name with "@" in it
}

}  // namespace zunkx

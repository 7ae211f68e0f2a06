#include "tools/modemsim/hayes_modem.h"

#include <cctype>
#include <utility>

namespace modemsim {

namespace {

// Real modems keep about 40 characters of a command line.
constexpr std::size_t kCommandCapacity = 255;

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The numeric form of a verbal result (ATV0).
std::string numericCode(const std::string& text) {
    static const std::pair<const char*, const char*> kCodes[] = {
        {"OK", "0"},         {"CONNECT", "1"},   {"RING", "2"},
        {"NO CARRIER", "3"}, {"ERROR", "4"},     {"NO DIALTONE", "6"},
        {"BUSY", "7"},       {"NO ANSWER", "8"}, {"CONNECT 2400", "10"},
    };
    for (const auto& [word, code] : kCodes) {
        if (text == word) {
            return code;
        }
    }
    return text.rfind("CONNECT", 0) == 0 ? "1" : text;
}

}  // namespace

HayesModem::HayesModem(ModemScript script) : script_(std::move(script)), echo_(script_.echo) {}

void HayesModem::hangUp() {
    online_ = false;
}

std::string HayesModem::dtrRaised() const {
    return script_.dtrRiseReply.empty() ? std::string() : result(script_.dtrRiseReply);
}

std::string HayesModem::result(const std::string& text) const {
    if (quiet_) {
        return {};
    }
    const char* end = script_.lfOnly ? "\n" : "\r\n";
    std::string out;
    if (!script_.preludeLine.empty()) {
        out += end + script_.preludeLine + end;
    }
    if (verbose_) {
        out += end + text + end;
    } else {
        out += numericCode(text) + (script_.lfOnly ? "\n" : "\r");
    }
    return out;
}

ModemAction HayesModem::receive(std::uint8_t byte) {
    ModemAction action;
    if (script_.notReady || online_) {
        return action;  // online, the bytes are data for the far end
    }
    if (echo_) {
        action.echo.push_back(static_cast<char>(byte));
    }
    if (byte == '\n') {
        return action;
    }
    if (byte != '\r') {
        if (line_.size() < kCommandCapacity) {
            line_.push_back(static_cast<char>(byte));
        } else {
            overflow_ = true;
        }
        return action;
    }
    std::string line = std::move(line_);
    line_.clear();
    bool overflow = std::exchange(overflow_, false);
    // Anything not starting with AT (a lone CR included) is no command.
    if (line.size() < 2 || upper(line[0]) != 'A' || upper(line[1]) != 'T') {
        return action;
    }
    if (commandsSeen_++ < script_.commandFails) {
        return action;
    }
    if (overflow) {
        action.reply = result("ERROR");
        return action;
    }
    ModemAction done = execute(line.substr(2));
    done.echo = std::move(action.echo);
    return done;
}

ModemAction HayesModem::execute(const std::string& body) {
    ModemAction action;
    bool silent = false;
    std::size_t i = 0;
    auto digit = [&](int fallback) {
        if (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
            int value = 0;
            while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
                value = value * 10 + (body[i++] - '0');
            }
            return value;
        }
        return fallback;
    };
    while (i < body.size()) {
        char c = upper(body[i++]);
        switch (c) {
            case ' ':
                break;
            case 'Z':
                digit(0);
                echo_ = script_.echo;
                verbose_ = true;
                quiet_ = false;
                if (resetsSeen_++ < script_.resetFails) {
                    silent = true;
                }
                break;
            case 'E':
                echo_ = digit(0) != 0;
                break;
            case 'V':
                verbose_ = digit(0) != 0;
                break;
            case 'Q':
                quiet_ = digit(0) != 0;
                break;
            case 'X':
            case 'H':
            case 'L':
            case 'M':
            case 'I':
                digit(0);
                break;
            case 'S':
                digit(0);
                if (i < body.size() && body[i] == '=') {
                    ++i;
                    digit(0);
                } else if (i < body.size() && body[i] == '?') {
                    ++i;
                }
                break;
            case '&':
                if (i >= body.size() || !std::isalpha(static_cast<unsigned char>(body[i]))) {
                    action.reply = result("ERROR");
                    return action;
                }
                ++i;
                digit(0);
                break;
            case '+':
                i = body.size();  // +FCLASS=1 and friends: accepted whole
                break;
            case 'D': {
                std::size_t n = dialsSeen_++;
                const auto& results = script_.dialResults;
                std::string text = results.empty()
                                       ? std::string()
                                       : results[n < results.size() ? n : results.size() - 1];
                action.isDial = true;
                action.closeDevice = script_.closeOnDial;
                if (!action.closeDevice && !text.empty()) {
                    action.reply = result(text);
                    online_ = text.rfind("CONNECT", 0) == 0;
                }
                return action;
            }
            default:
                action.reply = result("ERROR");
                return action;
        }
    }
    if (!silent) {
        action.reply = result(script_.okText);
    }
    return action;
}

}  // namespace modemsim

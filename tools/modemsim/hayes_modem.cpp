/*
 * Interprets the bytes a DTE sends to a simulated modem and builds the bytes and requests to give
 * back, doing no I/O itself. receive() routes each byte by mode_: online bytes pass through
 * receiveOnline() as data, a byte during a pending call aborts it, and command bytes gather in
 * line_ until a CR hands the line to execute(). Replies are formatted by result() under the quiet
 * and verbose flags that commands set. On a switched modem, dialling or answering only moves mode_
 * to Waiting; the caller reports the outcome through connected() or callEnded(). The caller must
 * also run poll() as time passes, since it completes an escape.
 */
#include "tools/modemsim/hayes_modem.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace modemsim {

namespace {

// Real modems keep about 40 characters of a command line.
constexpr std::size_t kCommandCapacity = 255;

// The cast to unsigned char is needed because toupper() is undefined for negative values, which a
// plain char above 0x7F may have.
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The numeric form of a verbal result (ATV0).
std::string numericCode(const std::string& text) {
    // Whole texts are compared, so "CONNECT 2400" finds its own code 10 and not the 1 of plain
    // "CONNECT".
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
    // Other speeds fall back to 1, as "CONNECT 9600" does. Text without a code, such as a register
    // value or a caller's number, goes out unchanged.
    return text.rfind("CONNECT", 0) == 0 ? "1" : text;
}

}  // namespace

HayesModem::HayesModem(ModemScript script) : script_(std::move(script)), echo_(script_.echo) {}

void HayesModem::hangUp() {
    mode_ = ModemMode::Command;
    pluses_ = 0;
    escapeDueMs_ = -1;
}

std::string HayesModem::ring() {
    return result("RING");
}

std::string HayesModem::callerNumber(const std::string& number) const {
    return script_.callerId ? result("NMBR = " + number) : std::string();
}

void HayesModem::answering() {
    mode_ = ModemMode::Waiting;
}

std::string HayesModem::connected(long speed, std::int64_t nowMs) {
    speed_ = speed;
    mode_ = ModemMode::Online;
    pluses_ = 0;
    lastDataMs_ = nowMs;  // the guard time counts from the connection
    escapeDueMs_ = -1;
    return result("CONNECT " + std::to_string(speed));
}

std::string HayesModem::callEnded(const std::string& text) {
    hangUp();
    return result(text);
}

// Online bytes are data. On a switched modem "+++" escapes when a guard
// time of silence comes before it and after it, and its pluses follow each
// other within the guard time: "+++" inside a text stays data.
ModemAction HayesModem::receiveOnline(std::uint8_t byte, std::int64_t nowMs) {
    ModemAction action;
    action.data.push_back(static_cast<char>(byte));
    // Without an exchange there is no escape: pluses are plain data and escapeDueMs_ stays -1.
    if (!script_.switched) {
        return action;
    }
    // The silence is measured before lastDataMs_ is overwritten; in the other order it would be 0
    // for every byte.
    const std::int64_t quiet = nowMs - lastDataMs_;
    lastDataMs_ = nowMs;
    // Any further byte cancels an escape still in its closing guard time; a fourth plus also ends
    // in the else branch and resets the count.
    escapeDueMs_ = -1;
    // With a guard time of 1000 and the last byte at 5000, pluses at 6000, 6200 and 6400 make the
    // escape due at 7400. A first plus at 5900 would not count. The pluses still travel to the far
    // end, being in action.data already.
    if (byte == '+' && ((pluses_ == 0 && quiet >= script_.guardMs) ||
                        (pluses_ > 0 && pluses_ < 3 && quiet < script_.guardMs))) {
        if (++pluses_ == 3) {
            escapeDueMs_ = nowMs + script_.guardMs;
        }
    } else {
        pluses_ = 0;
    }
    return action;
}

std::string HayesModem::poll(std::int64_t nowMs) {
    if (escapeDueMs_ < 0 || nowMs < escapeDueMs_ || mode_ != ModemMode::Online) {
        return {};
    }
    escapeDueMs_ = -1;
    pluses_ = 0;
    mode_ = ModemMode::OnlineCommand;
    return result(script_.okText);
}

std::string HayesModem::dtrRaised() const {
    return script_.dtrRiseReply.empty() ? std::string() : result(script_.dtrRiseReply);
}

// Quiet mode suppresses everything, the prelude line and register values included. "OK" becomes CR
// LF "OK" CR LF in verbose form, but "0" and a single CR, with no leading line end, in numeric
// form.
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

ModemAction HayesModem::receive(std::uint8_t byte, std::int64_t nowMs) {
    ModemAction action;
    if (script_.notReady) {
        return action;
    }
    if (mode_ == ModemMode::Online) {
        return receiveOnline(byte, nowMs);
    }
    if (mode_ == ModemMode::Waiting) {
        // Any key while the modem dials or answers gives up the call.
        hangUp();
        // The aborting byte is neither echoed nor stored, so it does not become the start of the
        // next command.
        action.hangUpCall = true;
        action.reply = result("NO CARRIER");
        return action;
    }
    if (echo_) {
        action.echo.push_back(static_cast<char>(byte));
    }
    // LF is echoed but not stored, so a sender ending lines in CR LF does not put an LF before the
    // next "AT".
    if (byte == '\n') {
        return action;
    }
    if (byte != '\r') {
        if (line_.size() < kCommandCapacity) {
            line_.push_back(static_cast<char>(byte));
        } else {
            // Excess bytes are dropped but remembered, so the CR yields ERROR instead of running a
            // truncated command.
            overflow_ = true;
        }
        return action;
    }
    std::string line = std::move(line_);
    // Line and overflow flag are reset ahead of the early returns below, so each CR starts a fresh
    // line whatever becomes of this one.
    line_.clear();
    bool overflow = std::exchange(overflow_, false);
    // Anything not starting with AT (a lone CR included) is no command.
    if (line.size() < 2 || upper(line[0]) != 'A' || upper(line[1]) != 'T') {
        return action;
    }
    // Only lines starting with AT are counted. A swallowed line never reaches execute(), so its
    // commands have no effect, and this return carries just the echo of the CR.
    if (commandsSeen_++ < script_.commandFails) {
        return action;
    }
    if (overflow) {
        action.reply = result("ERROR");
        return action;
    }
    ModemAction done = execute(line.substr(2), nowMs);
    // The echo was taken before the line ran, so the CR ending "ATE0" is still echoed.
    done.echo = std::move(action.echo);
    return done;
}

// Runs the commands after "AT" from left to right. Those before a failing one stay in force: "E0!"
// turns echo off and then answers ERROR. Dial, answer and return to online end the line, ignoring
// what follows.
ModemAction HayesModem::execute(const std::string& body, std::int64_t nowMs) {
    ModemAction action;
    bool silent = false;
    std::size_t i = 0;
    // Reads the number at i and moves past it, or returns the fallback if there is none, so "E"
    // equals "E0". The cap keeps value * 10 from overflowing an int while the remaining digits are
    // still consumed.
    auto digit = [&](int fallback) {
        if (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
            int value = 0;
            while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
                value = std::min(value * 10 + (body[i++] - '0'), 1'000'000);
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
                // The number is read only to skip it; a digit left behind would reach the default
                // case and give ERROR.
                digit(0);
                if (mode_ == ModemMode::OnlineCommand) {
                    hangUp();
                    action.hangUpCall = true;
                }
                echo_ = script_.echo;
                verbose_ = true;
                quiet_ = false;
                std::fill(std::begin(registers_), std::end(registers_), 0);
                if (resetsSeen_++ < script_.resetFails) {
                    // The reset itself has taken effect; just the closing OK is withheld.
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
            case 'H':
                digit(0);
                if (mode_ == ModemMode::OnlineCommand) {
                    hangUp();
                    action.hangUpCall = true;
                }
                break;
            case 'A':
                if (script_.switched) {
                    mode_ = ModemMode::Waiting;
                    action.answer = true;
                    return action;  // the exchange answers: CONNECT or NO CARRIER
                }
                action.reply = result("ERROR");
                return action;
            case 'O':
                digit(0);
                if (!script_.switched) {
                    action.reply = result("ERROR");
                    return action;
                }
                if (mode_ != ModemMode::OnlineCommand) {
                    action.reply = result("NO CARRIER");
                    return action;
                }
                mode_ = ModemMode::Online;
                // Restarts the guard time, so a new escape needs fresh silence after the return to
                // online.
                lastDataMs_ = nowMs;
                action.reply = result("CONNECT " + std::to_string(speed_));
                return action;
            case 'X':
            case 'L':
            case 'M':
            case 'I':
                digit(0);
                break;
            case 'S': {
                // The mask keeps the index within the 256 registers: S256 addresses S0. Values are
                // masked too, so "S0=300" stores 44.
                const int n = digit(0) & 0xFF;
                if (i < body.size() && body[i] == '=') {
                    ++i;
                    registers_[n] = digit(0) & 0xFF;
                } else if (i < body.size() && body[i] == '?') {
                    ++i;
                    action.reply += result(std::to_string(registers_[n]));
                }
                break;
            }
            case '&':
                // A letter must follow; it and its number are then accepted without effect.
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
                if (script_.switched) {
                    if (mode_ != ModemMode::Command) {
                        action.reply = result("ERROR");  // a call is up already
                        return action;
                    }
                    // Keeps only digits, "*" and "#", so "T555-0101" yields "5550101".
                    for (; i < body.size(); ++i) {
                        const char d = body[i];
                        if (std::isdigit(static_cast<unsigned char>(d)) || d == '*' || d == '#') {
                            action.number.push_back(d);
                        }
                    }
                    mode_ = ModemMode::Waiting;
                    action.dial = true;
                    return action;
                }
                std::size_t n = dialsSeen_++;
                const auto& results = script_.dialResults;
                // The index stops at the last entry: with two results, dials 0, 1, 2 use entries
                // 0, 1, 1. An empty list acts like an empty text.
                std::string text = results.empty()
                                       ? std::string()
                                       : results[n < results.size() ? n : results.size() - 1];
                action.isDial = true;
                action.closeDevice = script_.closeOnDial;
                if (!action.closeDevice && !text.empty()) {
                    action.reply = result(text);
                    if (text.rfind("CONNECT", 0) == 0) {
                        mode_ = ModemMode::Online;
                    }
                }
                return action;
            }
            default:
                action.reply = result("ERROR");
                return action;
        }
    }
    if (!silent) {
        // Appended, so the answers to register queries come before the OK. Flags set on this line
        // already apply: "V0" is answered "0", and "Q1" gets nothing.
        action.reply += result(script_.okText);
    }
    return action;
}

}  // namespace modemsim

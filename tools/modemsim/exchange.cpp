#include "tools/modemsim/exchange.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace modemsim {

namespace {

// A number as the exchange compares it: the dialled digits, "*" and "#".
std::string digitsOf(const std::string& number) {
    std::string out;
    for (char c : number) {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#') {
            out.push_back(c);
        }
    }
    return out;
}

ModemScript switched(ModemScript script) {
    script.switched = true;
    return script;
}

}  // namespace

Exchange::Exchange(const std::vector<Subscriber>& subscribers, ExchangeTiming timing)
    : timing_(timing) {
    for (const Subscriber& s : subscribers) {
        lines_.emplace_back(digitsOf(s.number), HayesModem(switched(s.script)));
        // Nobody holds a line's device until its DTE opens it.
        lines_.back().open = false;
    }
}

void Exchange::event(std::size_t line, const std::string& text) {
    lines_[line].events += text + "\n";
}

void Exchange::receive(std::size_t line, const std::string& bytes, std::int64_t nowMs) {
    for (char c : bytes) {
        Line& l = lines_[line];
        if (l.modem.mode() != ModemMode::Online) {
            l.commandBytes.push_back(c);
        }
        ModemAction a = l.modem.receive(static_cast<std::uint8_t>(c), nowMs);
        l.out += a.echo + a.reply;
        if (!a.data.empty() && l.state == State::Connected) {
            Line& far = lines_[l.peer];
            // A far modem in online command mode takes no data for its DTE.
            if (far.modem.mode() == ModemMode::Online) {
                far.out += a.data;
            }
        }
        if (a.dial) {
            dial(line, a.number, nowMs);
        }
        if (a.answer) {
            answer(line, nowMs);
        }
        if (a.hangUpCall) {
            endCall(line);
        }
    }
}

void Exchange::dial(std::size_t line, const std::string& number, std::int64_t nowMs) {
    event(line, "dial " + number);
    std::size_t target = kNone;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!number.empty() && lines_[i].number == number) {
            target = i;
        }
    }
    Line& l = lines_[line];
    if (target != kNone && (target == line || lines_[target].state != State::Idle ||
                            lines_[target].modem.mode() != ModemMode::Command)) {
        l.out += l.modem.callEnded("BUSY");
        event(line, "busy");
        return;
    }
    // An unknown number rings nowhere; both end in NO ANSWER when nobody picks up.
    l.state = State::Calling;
    l.peer = target;
    l.dueMs = nowMs + timing_.noAnswerMs;
    if (target != kNone) {
        Line& t = lines_[target];
        t.state = State::Ringing;
        t.peer = line;
        t.dueMs = nowMs;
        t.rings = 0;
    }
}

void Exchange::answer(std::size_t line, std::int64_t nowMs) {
    Line& l = lines_[line];
    if (l.state != State::Ringing) {
        l.out += l.modem.callEnded("NO CARRIER");
        event(line, "no carrier");
        return;
    }
    startHandshake(l.peer, line, nowMs);
}

long Exchange::negotiatedSpeed(std::size_t caller, std::size_t callee) const {
    const long a = lines_[caller].speed;
    const long b = lines_[callee].speed;
    if (a > 0 && b > 0) {
        return std::min(a, b);
    }
    if (a > 0 || b > 0) {
        return std::max(a, b);
    }
    return timing_.defaultSpeed;
}

// Off hook: until the handshake is over neither modem has a carrier, both
// still wait for their CONNECT, and a key or a hang-up on either side ends
// the call (endCall).
void Exchange::startHandshake(std::size_t caller, std::size_t callee, std::int64_t nowMs) {
    const long speed = negotiatedSpeed(caller, callee);
    const int ms = timing_.handshake.msAt(speed);
    if (ms <= 0) {
        connect(caller, callee, speed, nowMs);
        return;
    }
    // A modem that answered by S0 was in command mode: it now waits for its
    // CONNECT as after ATA.
    lines_[callee].modem.answering();
    for (auto [self, other] : {std::pair{caller, callee}, std::pair{callee, caller}}) {
        Line& l = lines_[self];
        l.state = State::Training;
        l.peer = other;
        l.dueMs = -1;
        event(self, "handshake " + std::to_string(ms) + " ms");
    }
    // One deadline for the pair, on the caller's line, in place of its NO ANSWER.
    lines_[caller].dueMs = nowMs + ms;
    lines_[caller].callSpeed = speed;
}

void Exchange::connect(std::size_t caller, std::size_t callee, long speed, std::int64_t nowMs) {
    for (auto [self, other] : {std::pair{caller, callee}, std::pair{callee, caller}}) {
        Line& l = lines_[self];
        l.state = State::Connected;
        l.peer = other;
        l.dueMs = -1;
        l.out += l.modem.connected(speed, nowMs);
        event(self, "connect " + std::to_string(speed) + " with " + lines_[other].number);
    }
}

void Exchange::endCall(std::size_t line) {
    Line& l = lines_[line];
    if (l.state == State::Idle || l.state == State::Ringing) {
        return;  // a ringing telephone rings on whatever its DTE does
    }
    if (l.peer != kNone) {
        Line& far = lines_[l.peer];
        if (l.state == State::Connected || l.state == State::Training) {
            far.out += far.modem.callEnded("NO CARRIER");
            // In a handshake no carrier was up yet, so none is lost.
            far.carrierLost = l.state == State::Connected;
            event(l.peer, "no carrier");
        }
        far.state = State::Idle;
        far.peer = kNone;
        far.dueMs = -1;
    }
    // The own side's carrier goes too: a DTE that dropped DTR while it
    // watched the carrier is hung up, as on a serial line.
    l.carrierLost = l.state == State::Connected;
    l.state = State::Idle;
    l.peer = kNone;
    l.dueMs = -1;
    event(line, "on hook");
}

void Exchange::setDtr(std::size_t line, bool raised, std::int64_t) {
    Line& l = lines_[line];
    if (raised == l.dtr) {
        return;
    }
    l.dtr = raised;
    event(line, raised ? "dtr high" : "dtr low");
    if (raised) {
        l.out += l.modem.dtrRaised();
        return;
    }
    l.modem.hangUp();
    endCall(line);
}

void Exchange::setOpen(std::size_t line, bool open, std::int64_t) {
    Line& l = lines_[line];
    if (open == l.open) {
        return;
    }
    l.open = open;
    event(line, open ? "opened" : "closed");
    if (!open) {
        l.modem.hangUp();
        endCall(line);
    }
}

void Exchange::setSpeed(std::size_t line, long bps) {
    lines_[line].speed = bps;
}

void Exchange::tick(std::int64_t nowMs) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        l.out += l.modem.poll(nowMs);
        if (l.dueMs < 0 || nowMs < l.dueMs) {
            continue;
        }
        if (l.state == State::Calling) {
            if (l.peer != kNone) {
                Line& t = lines_[l.peer];
                t.state = State::Idle;
                t.peer = kNone;
                t.dueMs = -1;
            }
            l.state = State::Idle;
            l.peer = kNone;
            l.dueMs = -1;
            l.out += l.modem.callEnded("NO ANSWER");
            event(i, "no answer");
        } else if (l.state == State::Ringing) {
            l.out += l.modem.ring();
            ++l.rings;
            if (l.rings == 1 && l.peer != kNone) {
                l.out += l.modem.callerNumber(lines_[l.peer].number);
            }
            l.dueMs = nowMs + timing_.ringMs;
            event(i, "ring");
            const int s0 = l.modem.autoAnswerRings();
            if (s0 > 0 && l.rings >= s0 && l.dtr && l.open &&
                l.modem.mode() == ModemMode::Command) {
                startHandshake(l.peer, i, nowMs);
            }
        } else if (l.state == State::Training) {
            connect(i, l.peer, l.callSpeed, nowMs);
        }
    }
}

std::int64_t Exchange::nextDueMs() const {
    std::int64_t due = -1;
    for (const Line& l : lines_) {
        for (std::int64_t t : {l.dueMs, l.modem.dueMs()}) {
            if (t >= 0 && (due < 0 || t < due)) {
                due = t;
            }
        }
    }
    return due;
}

std::string Exchange::takeOutput(std::size_t line) {
    Line& l = lines_[line];
    if (!l.open) {
        l.out.clear();  // nobody listens: a closed device hears no modem
    }
    return std::exchange(l.out, std::string());
}

std::string Exchange::takeCommandBytes(std::size_t line) {
    return std::exchange(lines_[line].commandBytes, std::string());
}

std::string Exchange::takeEvents(std::size_t line) {
    return std::exchange(lines_[line].events, std::string());
}

bool Exchange::takeCarrierLost(std::size_t line) {
    return std::exchange(lines_[line].carrierLost, false);
}

}  // namespace modemsim

/*
 * Turns argv into an Options, and holds the texts of --help and --version. Parsing goes left to
 * right and position matters: options of one modem are written through a target that starts at the
 * single modem and moves to each new --modem, while exchange timing and the time scale go to the
 * Options itself. What an argument alone can tell is checked as it is read; what needs the whole
 * line, such as a missing --link, is checked at the end. The first error stops the parse with one
 * message, and the Options is then left partly filled.
 */
#include "tools/modemsim/modem_options.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "package_version.h"

namespace modemsim {

namespace {

// The dialer takes the same largest speed-up.
constexpr int kLargestTimeScale = 100;

// Takes whole decimal numbers from 0 to 1'000'000 and leaves value alone otherwise. strtol stops
// at the point in "2.5" and the leftover refuses it; a number too long for a long comes back as
// the largest or smallest long and fails the range check.
bool toCount(const char* text, int* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 1'000'000) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// Where the options of one modem go: the single modem's, or those of the
// exchange's latest --modem.
struct ModemTarget {
    std::string* rxLog;
    std::string* eventLog;
    std::string* commandLog;
    ModemScript* script;
};

// NUMBER:LINK, the number of digits (and "*", "#", "-") only.
bool splitModem(const std::string& text, ExchangeLine* line) {
    // The first colon splits, so a link may hold colons itself: 1:/tmp/a:b gives number 1 and link
    // /tmp/a:b.
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == text.size()) {
        return false;
    }
    line->number = text.substr(0, colon);
    line->link = text.substr(colon + 1);
    return line->number.find_first_not_of("0123456789*#-") == std::string::npos;
}

}  // namespace

// The defaults and limits in this text are typed by hand; change them together with Options, the
// modem's script, the exchange timing and kLargestTimeScale.
const char* usageText() {
    return "usage: modemsim --link PATH [options]\n"
           "       modemsim --exchange [--ring-ms N] [--no-answer-ms N] [--handshake-ms auto|N]\n"
           "                --modem NUMBER:LINK [modem options] --modem NUMBER:LINK ...\n"
           "A Hayes modem on a pty (PATH becomes a symlink to it), or an exchange of\n"
           "modems that call each other.  Prints \"ready PATH\" once it serves; runs\n"
           "until SIGTERM or SIGINT.\n"
           "  --link PATH            the symlink to the pty (an old one is replaced)\n"
           "  --rx-log FILE          append every byte received, raw\n"
           "  --event-log FILE       append line events (speed, DTR, close, calls)\n"
           "  --timing-log FILE      append the time each result went out\n"
           "  --command-log FILE     append the bytes taken as commands\n"
           "  --dial-result TEXT     the result of ATD (default CONNECT 2400); repeat\n"
           "                         for successive dials; empty: no reply\n"
           "  --dial-delay-ms N      delay of the dial result (default 100)\n"
           "  --ok-text TEXT         the text of the OK result\n"
           "  --prelude-line TEXT    a line sent before every result\n"
           "  --dtr-rise-reply TEXT  a result sent unasked whenever DTR rises\n"
           "  --dtr-rise-delay-ms N  delay of that result (default 0)\n"
           "  --echo, --no-echo      echo on (default) or off\n"
           "  --reset-fails N        the first N ATZ get no reply\n"
           "  --command-fails N      the first N command lines get no reply\n"
           "  --not-ready            answer nothing, echo nothing\n"
           "  --lf-only              results end in line feeds only\n"
           "  --close-on-dial        close the pty when ATD arrives, and exit\n"
           "  --exchange             several switched modems, each --modem NUMBER:LINK\n"
           "  --modem NUMBER:LINK    one modem of the exchange; its options follow it\n"
           "  --ring-ms N            time between two RINGs (default 2000)\n"
           "  --no-answer-ms N       an unanswered call ends after N ms (default 30000)\n"
           "  --handshake-ms auto|N  from the answer to CONNECT: by the call's speed\n"
           "                         (auto, the default: 3 s at 2400 bps up to 20 s at\n"
           "                         56000), or N ms for every call (0: at once)\n"
           "  --guard-ms N           the escape's guard time (default 1000)\n"
           "  --caller-id            report the caller's number after the first RING\n"
           "  --keep-clocal          a lost carrier sends no SIGHUP, whatever CLOCAL\n"
           "                         the DTE set: only \"NO CARRIER\" tells it\n"
           "  --time-scale N         every time above runs N times fast (1 to 100;\n"
           "                         default 1, real time), for tests\n"
           "  --help                 this text\n"
           "  --version              the program's name and version (alone)\n"
           "Exit status: 0 stopped or a scripted end, 2 a wrong command line or a pty\n"
           "or log that cannot be opened.\n"
           "See modemsim(1).\n";
}

std::string versionText() {
    return std::string("modemsim (") + ringcheck::kPackageName + ") " + ringcheck::kPackageVersion +
           "\n";
}

// Expects a fresh Options: what the line does not name keeps its default, and each --modem is
// appended to lines. After true, help and version must be looked at first, since the other fields
// may then be unset.
bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    // Alone only: beside other options it is no option modemsim knows.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        o->version = true;
        return true;
    }
    // A pass of its own, so that an error earlier on the line cannot get in first. It looks at
    // arguments standing as another option's value too: --ok-text --help shows the help.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            o->help = true;
            return true;
        }
    }
    bool firstDialResult = true;
    bool handshakeGiven = false;
    ModemTarget target{&o->rxLog, &o->eventLog, &o->commandLog, &o->script};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so --ok-text --echo
        // sets the text to --echo. An empty argument is a value too.
        auto value = [&](const char** out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        // Options that only the single scripted modem knows.
        const bool singleOnly = arg == "--link" || arg == "--timing-log" ||
                                arg == "--dial-result" || arg == "--dial-delay-ms" ||
                                arg == "--close-on-dial" || arg == "--dtr-rise-delay-ms";
        // Half of the rule that the two kinds of modem do not mix: this catches --link after
        // --exchange, the test below catches it before.
        if (singleOnly && o->exchange) {
            *error = arg + " is not for --exchange (each --modem NUMBER:LINK has its own line)";
            return false;
        }
        const char* v = nullptr;
        if (arg == "--exchange") {
            if (!o->link.empty()) {
                *error = "--exchange is not for --link (each --modem NUMBER:LINK has its own line)";
                return false;
            }
            o->exchange = true;
        } else if (arg == "--modem") {
            ExchangeLine line;
            if (!value(&v)) {
                return false;
            }
            if (!o->exchange) {
                *error = "--modem needs --exchange before it";
                return false;
            }
            if (!splitModem(v, &line)) {
                *error = std::string("--modem needs NUMBER:LINK, not ") + v;
                return false;
            }
            // Numbers and links must both be unique: a path can hold one symlink, and one number
            // can name one modem.
            for (const ExchangeLine& other : o->lines) {
                if (other.number == line.number || other.link == line.link) {
                    *error = std::string("--modem ") + v + " has the number or link of another";
                    return false;
                }
            }
            o->lines.push_back(line);
            ExchangeLine& added = o->lines.back();
            // push_back may move the earlier lines in memory, which leaves the old target's
            // pointers dangling. It is set anew right after each push_back, before anything writes
            // through it.
            target = {&added.rxLog, &added.eventLog, &added.commandLog, &added.script};
        } else if (arg == "--link" || arg == "--rx-log" || arg == "--event-log" ||
                   arg == "--timing-log" || arg == "--command-log" || arg == "--dial-result" ||
                   arg == "--ok-text" || arg == "--prelude-line" || arg == "--dtr-rise-reply") {
            if (!value(&v)) {
                return false;
            }
            if (arg == "--link") {
                o->link = v;
            } else if (arg == "--rx-log") {
                *target.rxLog = v;
            } else if (arg == "--event-log") {
                *target.eventLog = v;
            } else if (arg == "--command-log") {
                *target.commandLog = v;
            } else if (arg == "--timing-log") {
                o->timingLog = v;
            } else if (arg == "--ok-text") {
                target.script->okText = v;
            } else if (arg == "--prelude-line") {
                target.script->preludeLine = v;
            } else if (arg == "--dtr-rise-reply") {
                target.script->dtrRiseReply = v;
            } else {
                // The list starts with a default result, which the first --dial-result clears and
                // later ones leave: BUSY and then an empty text give those two entries.
                if (firstDialResult) {
                    o->script.dialResults.clear();
                    firstDialResult = false;
                }
                o->script.dialResults.push_back(v);
            }
        } else if (arg == "--dial-delay-ms" || arg == "--dtr-rise-delay-ms" ||
                   arg == "--reset-fails" || arg == "--command-fails" || arg == "--ring-ms" ||
                   arg == "--no-answer-ms" || arg == "--guard-ms") {
            int n = 0;
            // A missing value ends up with this message as well, since it overwrites the one set
            // by value().
            if (!value(&v) || !toCount(v, &n)) {
                *error = arg + " needs a count";
                return false;
            }
            if (arg == "--dial-delay-ms") {
                o->dialDelayMs = n;
            } else if (arg == "--dtr-rise-delay-ms") {
                o->dtrRiseDelayMs = n;
            } else if (arg == "--reset-fails") {
                target.script->resetFails = n;
            } else if (arg == "--command-fails") {
                target.script->commandFails = n;
            } else if (arg == "--ring-ms") {
                o->timing.ringMs = n;
            } else if (arg == "--no-answer-ms") {
                o->timing.noAnswerMs = n;
            } else {
                // The last branch stands for --guard-ms. A count option added to the list above
                // needs a branch of its own, or it would set the guard time.
                target.script->guardMs = n;
            }
        } else if (arg == "--time-scale") {
            int n = 0;
            // The order counts: n is looked at once toCount() has filled it, and 0, a fair count
            // elsewhere, is refused here.
            if (!value(&v) || !toCount(v, &n) || n < 1 || n > kLargestTimeScale) {
                *error = "--time-scale needs a whole number from 1 to 100";
                return false;
            }
            o->timeScale = n;
        } else if (arg == "--handshake-ms") {
            int n = 0;
            if (!value(&v) || (std::strcmp(v, "auto") != 0 && !toCount(v, &n))) {
                *error = "--handshake-ms needs auto or a count";
                return false;
            }
            // No value means by the call's speed, while 0 is a fixed time of nothing, so the two
            // must stay apart. A later auto undoes an earlier number.
            o->timing.handshake.fixedMs =
                std::strcmp(v, "auto") == 0 ? std::nullopt : std::optional<int>(n);
            // fixedMs cannot tell it: after auto it looks as if the option was never given.
            handshakeGiven = true;
        } else if (arg == "--not-ready") {
            target.script->notReady = true;
        } else if (arg == "--echo") {
            target.script->echo = true;
        } else if (arg == "--no-echo") {
            target.script->echo = false;
        } else if (arg == "--caller-id") {
            target.script->callerId = true;
        } else if (arg == "--keep-clocal") {
            target.script->keepClocal = true;
        } else if (arg == "--lf-only") {
            target.script->lfOnly = true;
        } else if (arg == "--close-on-dial") {
            o->script.closeOnDial = true;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    // From here the whole line is known. An exchange returns early, as its links come with the
    // modems and --link is not needed.
    if (o->exchange) {
        if (o->lines.size() < 2) {
            *error = "--exchange needs two or more --modem NUMBER:LINK";
            return false;
        }
        return true;
    }
    if (o->link.empty()) {
        *error = "--link PATH is required";
        return false;
    }
    // Refused at the end and not where it is read, since --exchange may still follow it.
    if (handshakeGiven) {
        *error = "--handshake-ms is for --exchange (the single modem's dial takes --dial-delay-ms)";
        return false;
    }
    return true;
}

}  // namespace modemsim

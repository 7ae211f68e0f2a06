/*
 * Turns argv into an Options value or a one-line Fault, and chooses the way of running from it.
 * parseCommandLine reads the arguments from left to right, checks each value as it meets it and
 * notes each option's name in Options::given. When the loop is done, and unless --help was given,
 * optionsOutOfMode compares that list with the mode from chosenMode; waiting until then lets the
 * options come in any order. An option name without a row in kOptionModes passes that comparison
 * unrefused, so a new option needs its row there as well as its branch in the parser.
 */
#include "host/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "host/session/module_loader.h"
#include "package_version.h"

namespace bbshost {

namespace {

// Takes decimal digits alone, so a sign, a blank or an empty text fails before strtol could accept
// it. On failure value is left as it was.
bool parseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text.size() > 12) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // Base 10 is fixed, so "010" is ten and not octal eight. Twelve digits fit a 64-bit long;
    // where long has 32 bits strtol stops at 2147483647, which is still above each upper limit in
    // kNumbers and is refused.
    long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// An option that takes a whole number; both limits are themselves allowed.
struct NumberOption {
    const char* name;
    long low;
    long high;
};

// One bit for each mode, from its place in the enum: kTerminal is 1, kLine 2, kDoor 4, kCheck 8
// and kClearAttempt 16. The masks below are sums of these.
constexpr unsigned bit(Mode mode) {
    return 1u << static_cast<unsigned>(mode);
}
// The modes that serve a caller: 1 | 2 | 4 = 7.
constexpr unsigned kSessions = bit(Mode::kTerminal) | bit(Mode::kLine) | bit(Mode::kDoor);
constexpr unsigned kEvery = kSessions | bit(Mode::kCheck) | bit(Mode::kClearAttempt);

// Which options go with which mode: the one place that says it.  --check
// takes the options that say what kind of board it judges (a door's drop
// file, a line, the dial-out port and speed) and nothing that changes or
// serves anything.
struct OptionModes {
    const char* name;
    unsigned modes;
};
// For example --speed has 7 | 8 = 15, so only --clear-attempt, bit 16, refuses it.
constexpr OptionModes kOptionModes[] = {
    {"--board", kEvery},
    {"--user", bit(Mode::kTerminal) | bit(Mode::kLine)},
    {"--minutes", bit(Mode::kTerminal) | bit(Mode::kLine)},
    {"--port", kSessions | bit(Mode::kCheck)},
    {"--speed", kSessions | bit(Mode::kCheck)},
    {"--line", bit(Mode::kLine) | bit(Mode::kCheck)},
    {"--door", bit(Mode::kDoor) | bit(Mode::kCheck)},
    {"--cp437", kSessions},
    {"--utf8", kSessions},
    {"--check", bit(Mode::kCheck)},
    {"--clear-attempt", bit(Mode::kClearAttempt)},
    {"--as-user", bit(Mode::kCheck)},
};

// Why an option has no use in a mode, where more than that can be said.
struct OutOfMode {
    const char* name;
    Mode mode;
    const char* why;
};
// These rows only add words to a refusal. What is refused is decided by kOptionModes, so a pair
// listed here but allowed there has no effect.
constexpr OutOfMode kWhy[] = {
    {"--user", Mode::kDoor, "the drop file gives it"},
    {"--minutes", Mode::kDoor, "the drop file gives it"},
    {"--line", Mode::kDoor, "the dial-out line is --port's"},
    {"--clear-attempt", Mode::kCheck, "a check changes nothing"},
    {"--user", Mode::kCheck, "the check judges every caller"},
    {"--as-user", Mode::kTerminal, "it names the user --check judges the board as"},
    {"--as-user", Mode::kLine, "it names the user --check judges the board as"},
    {"--as-user", Mode::kDoor, "it names the user --check judges the board as"},
};

// The refusal of the first option given that has no use in the mode the
// options choose, or "".
std::string optionsOutOfMode(const Options& options) {
    // A door's caller is on standard input until the call-back, then on the
    // dial-out line; there is no other line to name, to check or to serve.
    if (!options.door.empty() && options.line) {
        // This has to come before the table is asked: with --check the mode is kCheck, and its bit
        // is set for both --door and --line, so the table would let the pair through.
        return "option --line has no use with --door: the dial-out line is --port's";
    }
    const Mode mode = chosenMode(options);
    for (const std::string& name : options.given) {
        for (const OptionModes& option : kOptionModes) {
            if (name != option.name || (option.modes & bit(mode)) != 0) {
                continue;
            }
            // The terminal is chosen by no option, so it gets a phrase of its own instead of
            // "with" and an option's name.
            std::string text = "option " + name + " has no use " +
                               (mode == Mode::kTerminal ? std::string("at the terminal")
                                                        : std::string("with ") + modeName(mode));
            // Without a matching row the sentence ends after the mode, as in "option --utf8 has no
            // use with --check".
            for (const OutOfMode& known : kWhy) {
                if (name == known.name && mode == known.mode) {
                    text += std::string(": ") + known.why;
                }
            }
            return text;
        }
    }
    return "";
}

}  // namespace

// The order of the tests settles which mode wins when several are asked for. --check comes before
// --clear-attempt, so a line with both is a check, and optionsOutOfMode then refuses
// --clear-attempt; nothing is cleared by a line that also asks for a check.
Mode chosenMode(const Options& options) {
    if (options.check) {
        return Mode::kCheck;
    }
    // Asks whether the option was given, not what its number is: record 0 is a valid record and
    // chooses this mode too.
    if (options.clearAttempt) {
        return Mode::kClearAttempt;
    }
    // An empty string means no --door, which holds because the parser refuses an empty drop file
    // name.
    if (!options.door.empty()) {
        return Mode::kDoor;
    }
    return options.line ? Mode::kLine : Mode::kTerminal;
}

const char* modeName(Mode mode) {
    switch (mode) {
        case Mode::kTerminal:
            return "the terminal";
        case Mode::kLine:
            return "--line";
        case Mode::kDoor:
            return "--door";
        case Mode::kCheck:
            return "--check";
        case Mode::kClearAttempt:
            return "--clear-attempt";
    }
    // The switch returns for each of the five modes; this line serves a value outside the enum.
    return "the terminal";
}

// The defaults named in this text are written by hand. They repeat the initial values in Options
// (user 0, port 1, speed 0, minutes 60), so a change there needs one here.
const char* usageText() {
    return "usage: bbs-host [options] MODULE [ARG]\n"
           "Runs the module file MODULE.so (found in any letter case; \"zunk.so\" is\n"
           "\"zunk\") for one caller, as a BBS would.\n"
           "  --board DIR    board folder with settings.ini, users.ini, the log,\n"
           "                 messages.txt and text files (default: current folder)\n"
           "  --user N       the caller's record number in users.ini (default 0)\n"
           "  --port N       the caller's port, what \"*P\" becomes (default 1)\n"
           "  --speed BPS    connection speed, what \"*B\" becomes; 0 is the local\n"
           "                 console (default 0; with --line, the line's speed)\n"
           "  --line DEVICE  serve a caller on the modem line DEVICE (a serial port\n"
           "                 or a modem's pty), raw 8N1 at its speed; \"-\" is the\n"
           "                 line on standard input, as mgetty hands it over\n"
           "  --minutes N    the caller's time limit (default 60)\n"
           "  --cp437        send code page 437 bytes as they are (BBS terminals);\n"
           "                 otherwise they are shown as UTF-8 (with --door, code\n"
           "                 page 437 is the default)\n"
           "  --utf8         show code page 437 as UTF-8, also with --door\n"
           "  --door FILE    run as a BBS package's door: the caller's record is the\n"
           "                 DOOR.SYS FILE (written back at the end), --port and\n"
           "                 --speed name the dial-out modem for the call-back\n"
           "                 (see /usr/share/doc/ringcheck/docs/door.md)\n"
           "  --check        read the board as the module would and report what\n"
           "                 would go wrong, without running it (MODULE defaults\n"
           "                 to zunk); exit 0 clean, 1 with findings; with --door,\n"
           "                 --line, --port and --speed it judges that kind of board\n"
           "  --as-user USER with --check: judge the board as the Unix user USER, the\n"
           "                 one the BBS package or mgetty runs bbs-host as (default:\n"
           "                 the user running the check)\n"
           "  --clear-attempt USER\n"
           "                 clear the attempt flags (ATMPTFLAGS) of record USER in\n"
           "                 users.ini, so the caller may try the call-back again\n"
           "  --help         this text\n"
           "  --version      the program's name and version (alone)\n"
           "Exit status: 0 the module ended with the caller online; 10 the caller was\n"
           "hung up or is gone; 3 the module ended with the caller online, but the\n"
           "caller's record could not be written back (bbs.log says why); 2 a board or\n"
           "command line that cannot be used.  With --check: 0 no findings, 1 findings.\n"
           "With --clear-attempt: 0 done, 1 the board sets no attempt flags, 2 the board\n"
           "cannot be read or written.\n"
           "See bbs-host(1).\n";
}

// parseCommandLine has no case for --version and would answer "unknown option --version", so a
// caller has to look for it before parsing.
std::string versionText() {
    return std::string("bbs-host (") + ringcheck::kPackageName + ") " + ringcheck::kPackageVersion +
           "\n";
}

// Stops at the first fault and returns only that one. An option given twice keeps its last value,
// while given then lists its name twice.
Result<Options> parseCommandLine(int argc, const char* const* argv) {
    Options result;
    bool optionsDone = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Only the first "--" is swallowed; a second one is an ordinary argument.
        if (!optionsDone && arg == "--") {
            optionsDone = true;
            continue;
        }
        // Arguments that are not options: all of them after "--", and before it those that do not
        // begin with two dashes. The size test also lets an empty argument and a lone "-" in here.
        if (optionsDone || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            // There are no short options, so "-b" is refused instead of being taken for the
            // module's name. A lone "-" passes.
            if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
                return Fault{"unknown option " + arg};
            }
            if (positional == 0) {
                result.module = moduleNameOf(arg);
            } else if (positional == 1) {
                result.argument = arg;
            } else {
                return Fault{"too many arguments: " + arg + " (only MODULE and one ARG)"};
            }
            ++positional;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Cuts at the first "=", so "--board=a=b" gives the value "a=b". "--line=" gives an empty
        // value, which is not the same as none: it meets the check for empty text below and does
        // not take the next argument.
        size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (name == "--help" || name == "--cp437" || name == "--utf8" || name == "--check") {
            if (value) {
                return Fault{"option " + name + " takes no value"};
            }
            // The chain of conditions that follows yields the chosen field itself, so a single
            // assignment sets it. Its last branch is --cp437: a new flag added to the test above
            // without a branch of its own would set that field.
            result.given.push_back(name);
            (name == "--help"    ? result.help
             : name == "--check" ? result.check
             : name == "--utf8"  ? result.utf8
                                 : result.cp437) = true;
            continue;
        }
        // The upper limits all fit an int, so the casts further down lose nothing.
        static const NumberOption kNumbers[] = {{"--user", 0, 999999999},
                                                {"--port", 0, 255},
                                                {"--speed", 0, 100000000},
                                                {"--minutes", 1, 1440},
                                                {"--clear-attempt", 0, 999999999}};
        const NumberOption* number = nullptr;
        for (const NumberOption& candidate : kNumbers) {
            if (name == candidate.name) {
                number = &candidate;
            }
        }
        // Refuses an unknown name before looking for its value, so a misspelt last option is
        // called unknown, not short of a value. After this, number is null only for the four text
        // options, and each of those ends in a continue before number is used.
        if (name != "--board" && name != "--door" && name != "--line" && name != "--as-user" &&
            number == nullptr) {
            return Fault{"unknown option " + name};
        }
        if (!value) {
            if (i + 1 >= argc) {
                return Fault{"option " + name + " needs a value"};
            }
            // Takes the next argument whatever it looks like, and steps over it. So "--line -"
            // works and "--user -1" reaches the range check, but "--board --check" makes "--check"
            // the folder.
            value = argv[++i];
        }
        result.given.push_back(name);
        if (name == "--line") {
            if (value->empty()) {
                return Fault{"option --line needs a device, or - for standard input"};
            }
            result.line = *value;
            continue;
        }
        if (name == "--door") {
            // An empty name would look to chosenMode like no --door at all.
            if (value->empty()) {
                return Fault{"option --door needs a drop file"};
            }
            result.door = *value;
            continue;
        }
        if (name == "--as-user") {
            if (value->empty()) {
                return Fault{"option --as-user needs a user's name or number"};
            }
            result.asUser = *value;
            continue;
        }
        if (name == "--board") {
            if (value->empty()) {
                return Fault{"option --board needs a folder"};
            }
            result.board = *value;
            continue;
        }
        long parsed = 0;
        if (!parseNumber(*value, number->low, number->high, parsed)) {
            return Fault{"option " + name + " wants a whole number from " +
                         std::to_string(number->low) + " to " + std::to_string(number->high) +
                         ", not \"" + *value + "\""};
        }
        // The last branch takes whatever is left, which is --minutes; a new row in kNumbers needs
        // its own branch before it.
        if (name == "--user") {
            result.user = static_cast<int>(parsed);
        } else if (name == "--port") {
            result.port = static_cast<int>(parsed);
        } else if (name == "--clear-attempt") {
            result.clearAttempt = static_cast<int>(parsed);
        } else if (name == "--speed") {
            result.speed = parsed;
        } else {
            result.minutes = static_cast<int>(parsed);
        }
    }
    // --help lifts only the checks on the line as a whole. A fault inside the loop, such as an
    // unknown option, has already returned.
    if (!result.help) {
        // Comes before the checks below, so "--as-user nobody" without a MODULE is told about the
        // option and not about the missing name.
        if (std::string why = optionsOutOfMode(result); !why.empty()) {
            return Fault{why};
        }
        if (result.cp437 && result.utf8) {
            return Fault{"options --cp437 and --utf8 ask for two different code pages; give one"};
        }
        // With --check or --clear-attempt the module may stay empty, and the caller of this
        // function has to expect that.
        if (result.module.empty() && !result.check && !result.clearAttempt) {
            return Fault{"no MODULE given"};
        }
        if (result.module.find('/') != std::string::npos) {
            return Fault{"MODULE is a name, not a path: " + result.module};
        }
    }
    return result;
}

// The name is compared whole, dashes included. given holds it without its value: "--speed=2400" is
// found as "--speed".
bool wasGiven(const Options& options, const char* name) {
    return std::find(options.given.begin(), options.given.end(), name) != options.given.end();
}

// Tells a default from the same value typed out: port 1 gives nothing when --port is absent, and 1
// after "--port 1".
std::optional<long> givenValue(const Options& options, const char* name, long value) {
    return wasGiven(options, name) ? std::optional<long>(value) : std::nullopt;
}

}  // namespace bbshost

// bbs-host: runs a BBS module for one caller, on the board's files, the
// caller's terminal and real programs.  main() reads the command line and
// hands over to the one way of running it names (host/modes/modes.h).

#include <iostream>
#include <memory>
#include <string>

#include "host/command_line.h"
#include "host/modes/fault_guard.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/process/standard_descriptors.h"

namespace {

// What a command line that did not parse still says of itself: whether it
// serves a modem line, and its board folder ("." unless named).
struct RoughCommandLine {
    bool line = false;
    std::string board = ".";
};

RoughCommandLine roughly(int argc, char** argv) {
    RoughCommandLine rough;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            break;
        }
        if (arg == "--line" || arg.rfind("--line=", 0) == 0) {
            rough.line = true;
        } else if (arg == "--board" && i + 1 < argc) {
            rough.board = argv[++i];
        } else if (arg.rfind("--board=", 0) == 0) {
            rough.board = arg.substr(8);
        }
    }
    return rough;
}

int runChosenMode(const bbshost::Options& options) {
    using namespace bbshost;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    switch (chosenMode(options)) {
        case Mode::kClearAttempt:
            return runClearAttempt(options);
        case Mode::kCheck:
            return runCheck(options);
        case Mode::kDoor:
            return runAsDoor(options);
        case Mode::kLine:
            return runOnModemLine(options);
        case Mode::kTerminal:
            break;
    }
    return runAtTerminal(options);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace bbshost;
    keepStandardDescriptorsOpen();
    // Alone only: with other options it is no option bbs-host knows.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << versionText();
        return 0;
    }
    auto parsed = parseCommandLine(argc, argv);
    if (!parsed) {
        const std::string error = parsed.fault().text;
        // Under mgetty standard error is the caller's modem: a line's fault
        // goes to the board's bbs.log (the system log when that cannot be
        // written), the caller shown only that the call-back is not there.
        if (const RoughCommandLine rough = roughly(argc, argv); rough.line) {
            std::unique_ptr<MessageSink> messages = boardLogMessages();
            messages->boardKnown(rough.board + "/bbs.log", "");
            return messages->refuse(error + " (see bbs-host --help)",
                                    "the command line cannot be used");
        }
        return refuse(error + " (see bbs-host --help)");
    }
    const Options& options = *parsed;
    // The door and line modes guard their own runs (host/modes/fault_guard.h)
    // and say it where their messages go; what escapes elsewhere (--check,
    // --clear-attempt, the terminal) is the sysop's at this terminal.
    try {
        return runChosenMode(options);
    } catch (...) {
        const std::string why = currentFaultText();
        if (!options.door.empty() || options.line) {
            return boardLogMessages()->refuse("cannot go on: " + why, "cannot go on: " + why);
        }
        return refuse("cannot go on: " + why);
    }
}

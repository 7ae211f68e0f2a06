// bbs-host: runs a BBS module for one caller, on the board's files, the
// caller's terminal and real programs.  main() reads the command line and
// hands over to the one way of running it names (host/modes/modes.h).

#include <iostream>

#include "host/command_line.h"
#include "host/modes/fault_guard.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/process/standard_descriptors.h"

namespace {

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
    Options options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        return refuse(error + " (see bbs-host --help)");
    }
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

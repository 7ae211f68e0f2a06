// bbs-host: runs a BBS module for one caller, on the board's files, the
// caller's terminal and real programs.  main() reads the command line and
// hands over to the one way of running it names (host/modes/modes.h).

#include <iostream>

#include "host/command_line.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/process/standard_descriptors.h"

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
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.clearAttempt) {
        return runClearAttempt(options);
    }
    if (options.check) {
        return runCheck(options);
    }
    if (!options.door.empty()) {
        return runAsDoor(options);
    }
    if (options.line) {
        return runOnModemLine(options);
    }
    return runAtTerminal(options);
}

/*
 * Picks the usage text or the version line by the command line and hands it back as a string;
 * printing it and choosing the exit status are left to the caller.
 */
#include "dialer/help_and_version.h"

#include <cstring>

#include "package_version.h"

namespace zunkx {

// Points to a string literal, valid for the whole run and not to be freed.
const char* usageText() {
    return "usage: zunkx PORT SPEED NUMBER DELAY RESET INIT DIAL-PREFIX OK-REPLY ATTEMPTS\n"
           "       zunkx --help | --version\n"
           "Calls a BBS caller back through a Hayes modem on FOSSIL port PORT-1: the\n"
           "device FOSSIL_PORTn names (\"DEVICE@RATE\" locks the rate), else /dev/ttySn.\n"
           "It hangs the line up, sends RESET and INIT (three attempts shared, each\n"
           "waiting for a reply beginning with OK-REPLY), then dials DIAL-PREFIX and\n"
           "NUMBER up to ATTEMPTS times, waiting DELAY seconds for CONNECT, and leaves\n"
           "the call up.  The call-back module starts it through bbs-host.\n"
           "  --help     this text\n"
           "  --version  the program's name and version\n"
           "Exit status: 0 connected; 95 the modem did not answer RESET or INIT; 96 the\n"
           "port cannot be used (missing, not a terminal, in use, no permission); 97 no\n"
           "CONNECT within the attempts; 98 SPEED 0, the caller is on the local\n"
           "console; 99 a command line the dialer cannot take.\n"
           "See zunkx(1).\n";
}

std::string versionText() {
    // Starting from a std::string makes each + join text; two bare literals cannot be added.
    return std::string("zunkx (") + ringcheck::kPackageName + ") " + ringcheck::kPackageVersion +
           "\n";
}

std::optional<std::string> helpOrVersion(int argc, const char* const* argv) {
    // argc counts the program name, so "zunkx --help --version" gives 3 and stops here. The null
    // tests must precede strcmp, which cannot take a null pointer.
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) {
        return std::nullopt;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        return std::string(usageText());
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        return versionText();
    }
    // The match is exact, so "--HELP" also ends here.
    return std::nullopt;
}

}  // namespace zunkx

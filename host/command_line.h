#pragma once
// bbs-host's command line:  bbs-host [options] MODULE [ARG]

#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"

namespace bbshost {

struct Options {
    std::string board = ".";
    int user = 0;
    int port = 1;
    long speed = 0;
    // --line DEVICE: the caller is on this modem line ("-": standard input),
    // not at the local terminal.
    std::optional<std::string> line;
    bool cp437 = false;
    // --utf8: UTF-8 in door mode, where code page 437 is the default.
    bool utf8 = false;
    int minutes = 60;
    bool help = false;
    // --check: report on the board instead of running a session.
    bool check = false;
    // --door DROPFILE: run as a BBS package's door, the caller in DOOR.SYS.
    std::string door;
    // The options named on the command line ("--port"), so a mode can tell
    // a value given from a default.
    std::vector<std::string> given;
    // --clear-attempt USER: clear that caller's attempt flags and exit.
    std::optional<int> clearAttempt;
    // --as-user USER (with --check): the Unix user the board is judged as,
    // the one the BBS package or mgetty runs the door or line as.
    std::optional<std::string> asUser;
    std::string module;
    std::optional<std::string> argument;
};

// The ways of running, as the command line chooses them: --clear-attempt,
// else --check, else --door, else --line, else the terminal.
enum class Mode { kTerminal, kLine, kDoor, kCheck, kClearAttempt };

// The mode `options` choose.
Mode chosenMode(const Options& options);

// The mode as its option names it ("--check", "the terminal").
const char* modeName(Mode mode);

// Parses argv[1..argc-1].  Options may be written "--board DIR" or
// "--board=DIR"; "--" ends the options.  Each option belongs to the modes
// of one table (command_line.cpp); an option given to a mode it has no use
// in is refused, naming the option and the mode.  Fails with one line such
// as "unknown option --bord".  With --help the rest need not be complete.
Result<Options> parseCommandLine(int argc, const char* const* argv);

// Whether the command line named option `name` ("--speed").
bool wasGiven(const Options& options, const char* name);

// `value` when option `name` was given, for a mode that otherwise takes it
// from the board.
std::optional<long> givenValue(const Options& options, const char* name, long value);

// The text of --help.
const char* usageText();

// "bbs-host (ringcheck) VERSION" and a newline, for a lone --version.
std::string versionText();

}  // namespace bbshost

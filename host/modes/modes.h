#pragma once
// The ways of running bbs-host, one start-up each.  main() reads the
// options and hands over to exactly one of these; each builds only its own
// parts and, where a caller is served, runs the same session
// (host/modes/session_run.h).  Each gives the process's exit status.

#include "host/command_line.h"

namespace bbshost {

// The caller at this terminal, put into raw mode; record --user of the
// board's users.ini.
int runAtTerminal(const Options& options);

// --line DEVICE: the caller on a modem line (mgetty's standard input with
// "-"), which is lent to the dialer and hung up at the end.
int runOnModemLine(const Options& options);

// --door DROPFILE: run by a BBS package, the caller in the drop file and on
// standard input and output; the call-back goes out on the dial-out line.
int runAsDoor(const Options& options);

// --check: the board read as a session would read it, findings on
// standard output; nothing is written.
int runCheck(const Options& options);

// --clear-attempt USER: the sysop lets a caller try again.
int runClearAttempt(const Options& options);

}  // namespace bbshost

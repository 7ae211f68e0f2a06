#pragma once
// Where the host's own messages go, by the way it runs: refusals, a
// terminal that stays cooked, the session's summary, a log that cannot be
// written.
//
//   at a terminal   standard error, which the sysop at that terminal reads.
//   door, line      standard error is the caller's: Synchronet, WWIV and
//                   ENiGMA½ give a door the caller's terminal as its
//                   standard error, mgetty the modem line.  So every message
//                   goes to the board's bbs.log; a refusal shows the caller
//                   one short line, "The call-back is not available now.
//                   Please tell the sysop."  Before the board is known (its
//                   folder cannot be opened) standard error gets one short
//                   line without paths, for the package's log.  What cannot
//                   reach bbs.log (a full disk) goes to the system log, the
//                   full text of a refusal before the board is known too.
//
// The session's own log lines go to bbs.log as they always do
// (host/session/event_log.h); HostParts::console is console() here.

#include <memory>
#include <ostream>
#include <string>

#include "host/session/not_available_line.h"

namespace bbshost {

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // The board's bbs.log (`logPath`) can take messages from now on, each
    // line with `tag` before it, as the session's own ("node 3").
    virtual void boardKnown(const std::string& logPath, const std::string& tag) = 0;
    // Says a refusal and gives the exit status 2.  `text` is the whole
    // message for the sysop (paths, system errors); `brief` says the same
    // without paths or any file's text, for a place the caller may read.
    virtual int refuse(const std::string& text, const std::string& brief) = 0;
    // A message for the sysop while a session starts or runs.
    virtual void note(const std::string& text) = 0;
    // The session's summary at its end ("bbs-host: session ended: ...").
    virtual void summary(const std::string& text) = 0;
    // Where the session's own messages go when bbs.log cannot take them.
    virtual std::ostream& console() = 0;
};

// Says `message` on standard error ("bbs-host: ...") and gives the exit
// status of a refusal: for the command line, --check and the terminal.
int refuse(const std::string& message);

// Standard error: the host at the sysop's terminal.
std::unique_ptr<MessageSink> consoleMessages();
// bbs.log, the one short line, the system log: the host as a door or on a
// modem line.
std::unique_ptr<MessageSink> boardLogMessages();

}  // namespace bbshost

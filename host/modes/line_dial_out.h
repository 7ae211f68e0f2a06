#pragma once
// bbs-host --line: the dialer dials out on the caller's own line, which the
// session holds from its start (caller_modem_line.h).  Should the sysop's
// FOSSIL_PORTn name another device, the dialer would dial on that one: it
// is then taken before the dialer runs, as a door takes its dial-out line
// (door/dial_out_claim.h: the first free, a wait of DIALOUTWAIT seconds
// while it is busy), and held until the session ends.  The caller ID the
// line was handed is noted at the start and beside the number dialled
// (line_caller_id.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/lines/caller_line.h"
#include "host/lines/line_locks.h"
#include "host/session/clock.h"
#include "host/session/event_log.h"
#include "host/session/session_events.h"

namespace bbshost {

class LineDialOut : public SessionEvents {
  public:
    struct Parts {
        CallerLine& line;  // the caller's, for the busy line's words
        LineLocks& locks;
        Clock& clock;
        EventLog& log;
        bool cp437;  // the caller's terminal takes code page 437 (--cp437)
        // Looks a variable up (getenv).
        std::function<const char*(const char*)> environment;
        std::optional<std::string> callerId;  // as callerIdFrom() gave it
    };
    // `lineDevice` is the caller's line as opened; `port` --port.
    LineDialOut(const Parts& parts, std::string lineDevice, int port, int waitSeconds);

    void moduleStarting(ringcheck::HostServices& host) override;
    void programCommand(const std::vector<std::string>& words) override;
    Status programStarting(const ringcheck::UserRecord& caller) override;
    void sessionEnding(const ringcheck::UserRecord& caller, int exitStatus, bool dropped) override;

  private:
    Parts parts_;
    std::string lineDevice_;
    int port_;
    int waitSeconds_;
    std::unique_ptr<HeldLine> held_;
};

}  // namespace bbshost

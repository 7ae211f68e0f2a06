#pragma once
// What the door adds to a session (see host/session_events.h):
//   - with a dial-out line configured, the door first takes a free one of
//     its devices (dial_out_claim.h), waiting for one while all are busy,
//     and holds it until the session ends; with none free the dialer does
//     not run (nothing is dialled, nothing is written for it, and the host
//     puts the flags back);
//   - the host itself then writes the record (DOOR.SYS, or the kept record
//     with READBACK=no) before the dialer runs, and runs no dialer when it
//     cannot;
//   - the door opens and sets up the dial-out line as the dialer will (a
//     terminal, at its locked rate) before the record is written, and holds
//     it; a line that cannot be opened so is let go of, nothing is dialled
//     (the host puts the flags back), the caller reads the one short line
//     and bbs.log says why.  When the program ends with 0 the caller has
//     been called back, and the dialogue goes on over that line; one that
//     is not open then counts as a caller who is gone: the code is never
//     asked for on the telnet session, which was not called back;
//   - once the call-back has connected, the dialogue belongs to the modem
//     line: SIGHUP from the package's side (the telnet session ended) is
//     only noted in bbs.log and changes nothing there;
//   - a session the board stops (SIGTERM, SIGINT, or SIGHUP before the
//     connect) during the dial or the call-back, before the code was typed,
//     keeps no attempt mark (the host puts the flags back) and the telnet
//     side is told NOTCALLED; but a stop that comes after the telnet side
//     ended on a connected call-back is taken for the package ending the
//     door because its caller left: the mark stays, NOCODE;
//   - with READBACK=no the caller's record is the door's own (kept_records.h)
//     instead of DOOR.SYS; it learns the number called from the dialer's
//     command, and with ASKNUMBER=yes the caller is asked for the number
//     before the module starts (number_question.h);
//   - at the end, after currentUser went into its record: the grant program
//     when the module wrote the caller's record after a call-back (it does
//     only for a right code), then hangup.now for a session that ends hung
//     up (exit status 10), then, when a call-back was tried, one line on
//     the telnet side with its outcome (outcome_texts.h), since the
//     dialogue after the call-back was on the modem line.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/base/result.h"
#include "host/board/flag_set.h"
#include "host/config/host_settings.h"
#include "host/dialout/dial_out.h"
#include "host/door/outcome_texts.h"
#include "host/lines/caller_line.h"
#include "host/lines/door_caller_line.h"
#include "host/lines/line_locks.h"
#include "host/programs/program_runner.h"
#include "host/records/door_records.h"
#include "host/records/kept_records.h"
#include "host/session/clock.h"
#include "host/session/event_log.h"
#include "host/session/session_events.h"

namespace bbshost::door {

// Opens the dial-out device (dialout::openDialOutLine in the door).
using ModemOpener = std::function<Result<std::unique_ptr<CallerLine>>(const std::string& device)>;

struct DoorSessionParts {
    const DoorRecords& records;
    DoorCallerLine& line;
    EventLog& log;
    ProgramRunner& runner;
    Clock& clock;
    ModemOpener openModem;
    LineLocks& locks;  // who holds which dial-out line
    // READBACK=no: the door's own record of the caller, which takes the
    // record's writes instead of DOOR.SYS (records then only tells who the
    // caller is).
    KeptRecords* kept = nullptr;
};

struct DoorSettings {
    dialout::DialOutLine dialOut;
    // The board's [bbs-host] as read: the grant program and how long it may
    // run, how the caller's record is kept, the number question.
    HostSettings host;
    FlagSet testFlags;       // TESTFLAGS as the module reads it
    std::string nodeFolder;  // where hangup.now goes
    std::string programsLogPath = "programs.log";
    bool cp437Caller = false;  // the caller's terminal takes code page 437 (--cp437)
    std::string outcomePath = kOutcomeFileName;  // the texts the telnet side is told at the end
};

class DoorSession : public SessionEvents {
  public:
    DoorSession(const DoorSessionParts& parts, DoorSettings settings);

    // At the door's start: a hangup.now an earlier session left in the node
    // folder is removed, and bbs.log says so.
    void removeStaleHangupFile();

    void moduleStarting(ringcheck::HostServices& host) override;
    void programCommand(const std::vector<std::string>& words) override;
    Status programStarting(const ringcheck::UserRecord& caller) override;
    // Tells the waiting telnet caller when each dial begins and when it
    // was not answered (outcome.txt's DIALING and NOTANSWERED).
    void programLine(const std::string& line) override;
    void programEnded(int errorLevel) override;
    void stoppedAtTheGate() override;
    bool stopIsTheCallers() override;
    void attemptTakenBack() override;
    void recordWritten() override;
    void sessionEnding(const ringcheck::UserRecord& caller, int exitStatus, bool dropped) override;

    bool calledBack() const { return calledBack_; }
    bool verified() const { return verified_; }

  private:
    void hostLog(const std::string& text);
    // Says once in bbs.log that the telnet side ended after the call-back.
    void noteTelnetSideGone();
    // A free dial-out line taken and handed to the dialer; false when none.
    Status claimLine();
    // The grant program for `caller`, its lines in programs.log written
    // as every program's are (host/session/programs_log.h).
    void runGrant(const ringcheck::UserRecord& caller);
    // How the call-back went, as the telnet side is told it.
    DoorOutcome outcome() const;
    // One line with the outcome on the telnet side, in the caller's code page.
    void tellTelnetSide();
    // One line of the board's text on the telnet side; false when it could
    // not be sent.
    bool sayOnTelnetSide(const std::string& text);

    DoorSessionParts parts_;
    DoorSettings settings_;
    bool dialing_ = false;               // the dialer's last command was a dial
    bool dialTextsMissing_ = false;      // bbs.log said once that a dial text is missing
    std::unique_ptr<HeldLine> held_;     // the dial-out line, from before the dialer to the end
    std::string device_;                 // its device, without a rate
    std::string entry_;                  // the list's entry taken, its rate kept
    std::unique_ptr<CallerLine> modem_;  // open from the dialer's start to the call-back
    bool calledBack_ = false;
    bool verified_ = false;
    bool telnetGoneLogged_ = false;
    // Until the call-back: what came of the try, kNone while none was made.
    DoorOutcome tried_ = DoorOutcome::kNone;
    bool modemLost_ = false;  // the call-back's line ended under the caller
    bool takenBack_ = false;  // stopped by the board: no call-back that counts
};

}  // namespace bbshost::door

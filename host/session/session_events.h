#pragma once
// What a way of running the host adds around a session's own work.  The
// door (host/door/) writes the drop file back before the dialer runs, goes
// on over the dial-out modem once the call-back has connected, and runs the
// sysop's grant program at the end.  The host on its own adds nothing.

#include <string>
#include <vector>

#include "host/base/result.h"
#include "module/host_services.h"
#include "module/user_record.h"

namespace bbshost {

class SessionEvents {
  public:
    virtual ~SessionEvents() = default;
    // The module is about to be started for the caller: the last moment to
    // talk to the caller through `host` before the module does.
    virtual void moduleStarting(ringcheck::HostServices& host) { (void)host; }
    // Menu function 7 will run `words` (the program and its arguments, the
    // option codes replaced); programStarting follows when it is found.
    virtual void programCommand(const std::vector<std::string>& words) { (void)words; }
    // Menu function 7 is about to run a program; `caller` is currentUser.
    // A fault (one line for the log) keeps the program from running: the
    // module then gets the error level of a program that could not start
    // (126), and the host puts the caller's flags back as they were before
    // the launch, since no dial happened.
    [[nodiscard]] virtual Status programStarting(const ringcheck::UserRecord& caller) {
        (void)caller;
        return {};
    }
    // A line of the running program's output as it comes (harmless, no
    // line end): the door tells its waiting caller of each dial.
    virtual void programLine(const std::string& line) { (void)line; }
    // The program has ended with `errorLevel` (the module's lastErrorLevel;
    // 126 when it could not be started).
    virtual void programEnded(int errorLevel) { (void)errorLevel; }
    // The launch that programEnded just reported as not run found another
    // session's attempt mark on disk: the caller now sees the attempt gate.
    virtual void stoppedAtTheGate() {}
    // A termination signal ended the session after a program ran, before
    // the module's verdict on the call (the code not yet typed).  True when
    // the way of running knows the stop for the caller's own doing, so the
    // attempt stays (the door: its telnet side ended after the call-back
    // connected, and the package then ends the door).
    virtual bool stopIsTheCallers() { return false; }
    // The session was stopped by the board during a program's run or the
    // call it made, and the flags set for it were put back: no call-back
    // was made that counts.
    virtual void attemptTakenBack() {}
    // The module has had its record written (writeUserRecord succeeded).
    virtual void recordWritten() {}
    // The session ends with `exitStatus`; currentUser has been written back.
    // `dropped`: the module hung up or the caller is gone (a lost grant
    // ends with status 3 even then).  Runs once, on every way out, before
    // the log tells how it ended.
    virtual void sessionEnding(const ringcheck::UserRecord& caller, int exitStatus, bool dropped) {
        (void)caller;
        (void)exitStatus;
        (void)dropped;
    }
};

}  // namespace bbshost

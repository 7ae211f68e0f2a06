#pragma once
// The host operations the module is lent, on the real board files, the
// caller's terminal and the real programs.  One object per session.  It
// adapts HostServices to the rooms that do the work:
//   caller_terminal.h  what the caller sees and types;
//   note_entry.h       menu function 27, a note for the sysop;
//   caller_record.h    the caller's record, live against written;
//   programs_log.h     programs.log, and the runs of menu function 7;
//   session_end.h      how the session ended, and its exit status.
//
// Endings:
//   - endModule() and hangUp() record what happened and return; the module
//     itself stops running after either.  finishSession() then does the
//     log-off work.
//   - When the caller is gone while the host waits for a key (end of input,
//     the time limit, SIGINT/SIGTERM/SIGHUP), the host does the log-off work
//     at once and throws SessionEnded with the status (session_end.h, which
//     says why unwinding through the module is sound); the module gets no
//     answer it could mistake for a key.
//   - After hangUp() no text reaches the caller, and a later wait for a key
//     ends the session as above.
//
// Output: the host flushes its CallerLine (see caller_line.h) before it runs
// a program, at the hang-up and at the end of the session (every end, the
// one by SessionEnded included); a gathering line flushes itself before
// every wait for a key.  So the caller sees every screen whole.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/board/user_store.h"
#include "host/config/board_config.h"
#include "host/programs/program_command.h"
#include "host/programs/program_runner.h"
#include "host/session/caller_record.h"
#include "host/session/caller_terminal.h"
#include "host/session/clock.h"
#include "host/session/event_log.h"
#include "host/session/key_reader.h"
#include "host/session/note_entry.h"
#include "host/session/programs_log.h"
#include "host/session/screen.h"
#include "host/session/session_end.h"
#include "host/session/session_events.h"
#include "host/session/shown_text.h"
#include "host/session/time_keeper.h"
#include "module/host_services.h"
#include "module/module_state.h"

namespace bbshost {

// Error levels for a program that menu function 7 could not run.
inline constexpr int kErrorLevelNotFound = 127;
inline constexpr int kErrorLevelCannotStart = 126;

// Lines of what the caller last saw that the log keeps at a session's end.
inline constexpr std::size_t kShownLinesLogged = 3;

struct HostParts {
    CallerLine& line;
    Screen& screen;
    KeyReader& keys;
    TimeKeeper& time;
    Clock& clock;
    const BoardConfig& config;  // settings.ini as the board was read
    RecordStore& users;
    EventLog& log;
    ProgramRunner& runner;
    FileProbe& probe;
    std::ostream& console;            // the sysop's messages (standard error)
    SessionEvents* events = nullptr;  // what the door adds; none for the host on its own
};

struct SessionInfo {
    int recordNo = 0;
    int port = 1;
    long speed = 0;
    // Where menu function 7 looks for programs, in order.
    std::vector<std::string> programFolders;
    std::string messagesPath = "messages.txt";
    std::string programsLogPath = "programs.log";
    // The module's text data file as the module is given it.
    std::string textFileName = ringcheck::kDefaultTextFileName;
};

class BbsHost : public ringcheck::HostServices {
  public:
    BbsHost(const HostParts& parts, const SessionInfo& session,
            const ringcheck::UserRecord& caller);
    // Its rooms call back into it.
    BbsHost(const BbsHost&) = delete;
    BbsHost& operator=(const BbsHost&) = delete;

    void termVPrintf(const char* format, va_list args) override;
    void setColor(int color) override;
    void gotoXY(int column, int row) override;
    void waitKey() override;
    char askChoice(const char* allowed) override;
    void inputLine(char* buffer, int maxLength, int mode) override;
    void logVLine(int level, const char* format, va_list args) override;
    void runMenuFunction(int function, const char* data) override;
    int lastErrorLevel() override { return lastErrorLevel_; }
    void hangUp() override;
    int timeLeft() override;
    void adjustTimeLeft(int minutes) override;
    void refreshStatus() override;
    bool readUserRecord(ringcheck::UserRecord& record, int recordNo) override;
    bool writeUserRecord(const ringcheck::UserRecord& record, int recordNo) override;
    bool readSetting(const char* settingsName, const char* key, char* buffer, int size) override;
    void endModule() override { endedByModule_ = true; }
    ringcheck::UserRecord& currentUser() override { return record_.live(); }
    int currentUserRecordNo() override { return session_.recordNo; }

    // Logs the session's start and draws the status line.
    void startSession();
    // The log-off: writes currentUser back, logs how the session ended,
    // hands the terminal back in plain colours.  Gives the exit status
    // (session_end.h).  Does its work only once.
    int finishSession();

    // What the sysop should read once the terminal is back to normal: how
    // the session ended, and a record that could not be written back.
    const std::string& summary() const { return summary_; }

    bool hungUp() const { return hungUp_; }
    bool endedByModule() const { return endedByModule_; }

  private:
    // The next key; when the caller is gone, runs `beforeEnd` (if any) and
    // ends the session.
    Key readKey(const std::function<void()>& beforeEnd = nullptr);
    // The log-off work, then SessionEnded.
    [[noreturn]] void endSession(Ending why);
    void runProgram(const char* data);
    // A launch the record kept from running (caller_record.h); `words` is
    // its command as run.
    void launchRefused(const LaunchRefusal& refusal, const std::string& program,
                       const std::vector<std::string>& words);
    // The caller whose launch found the other session's mark: the attempt
    // gate's screen (gate_refusal.h), then the hang-up, so the module's
    // words for a program that could not start reach nobody.
    void stopAtTheGate();
    // A program the session events kept from running (`why`).
    void refuseProgram(const std::string& path, const std::vector<std::string>& words,
                       const std::string& why);
    void leaveNote(const char* data);
    // A session the board stopped (SIGTERM or SIGINT) after a program ran,
    // before the module's verdict on its call: the call is no attempt of
    // the caller's and its flags go back (caller_record.h), unless the
    // session events take the stop for the caller's own doing.  SIGHUP is
    // the caller's line hanging up: the mark stays.
    void takeBackStoppedRun();
    // A grant the module wrote that could not be stored: tried once more,
    // and when it still fails the caller is told in one line (once, while
    // the line is up).  See host/session/unsaved_grant.h.
    void tellUnsavedGrant();
    // It could be stored after all: logged, and the session events told.
    void grantStored();
    // The sysop's note about a grant lost at the end, in the message base.
    void noteUnsavedGrant(const UnsavedGrant& grant, bool told);
    void hostLog(const std::string& text);
    // A log line that bbs.log did not take, said once on the console with
    // its text, so nothing of it is lost.
    void tellConsoleUnlogged(const std::string& text);
    // The status line's text: name, speed, minutes left.
    std::string statusText() const;

    HostParts parts_;
    SessionInfo session_;
    CallerRecord record_;
    CallerTerminal terminal_;
    ProgramsLog programsLog_;
    int lastErrorLevel_ = 0;
    bool hungUp_ = false;
    // A call-back connected (a program of menu function 7 gave 0), the
    // codes typed after it, and whether the module wrote the record (the
    // right code).
    bool calledBack_ = false;
    int codesTyped_ = 0;
    bool codeRight_ = false;
    bool endedByModule_ = false;
    bool finished_ = false;
    int exitStatus_ = kExitModuleEnded;
    // How a wait for a key found the caller gone; none while the module runs.
    std::optional<Ending> gone_;
    std::string summary_;
};

}  // namespace bbshost

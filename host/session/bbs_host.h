#pragma once
// The host operations the module is lent, on the real board files, the
// caller's terminal and the real programs.  One object per session.
//
// Endings:
//   - endModule() and hangUp() record what happened and return; the module
//     itself stops running after either.  finishSession() then does the
//     log-off work.
//   - When the caller is gone while the host waits for a key (end of input,
//     the time limit, SIGINT/SIGTERM/SIGHUP), the host does the log-off work
//     at once and leaves the process with status 10 through ProcessExit; the
//     module gets no answer it could mistake for a key.
//   - After hangUp() no text reaches the caller, and a later wait for a key
//     ends the session as above.
//
// Output: the host flushes its CallerLine (see caller_line.h) before it runs
// a program, at the hang-up and at the end of the session (every end, the
// exits through ProcessExit included); a gathering line flushes itself
// before every wait for a key.  So the caller sees every screen whole.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/board/settings_file.h"
#include "host/board/user_store.h"
#include "host/process/process_exit.h"
#include "host/programs/program_command.h"
#include "host/programs/program_runner.h"
#include "host/session/clock.h"
#include "host/session/event_log.h"
#include "host/session/key_reader.h"
#include "host/session/screen.h"
#include "host/session/session_events.h"
#include "host/session/shown_text.h"
#include "host/session/time_keeper.h"
#include "host/session/unsaved_grant.h"
#include "module/host_services.h"
#include "module/module_state.h"

namespace bbshost {

// Exit statuses of bbs-host.
inline constexpr int kExitModuleEnded = 0;
inline constexpr int kExitBoardOrUsage = 2;
inline constexpr int kExitHungUp = 10;
// The module ended with the caller online, but the caller's record could
// not be written back: the package must not take the session for a success.
// A hang-up end keeps 10, which the package needs to drop the caller.
inline constexpr int kExitRecordNotWritten = 3;

// Error levels for a program that menu function 7 could not run.
inline constexpr int kErrorLevelNotFound = 127;
inline constexpr int kErrorLevelCannotStart = 126;

// The widest input field drawn: one line of an 80-column screen, less the
// column the cursor stands in at its end.
inline constexpr int kInputFieldMaxWidth = 79;

// Lines of what the caller last saw that the log keeps at a session's end.
inline constexpr std::size_t kShownLinesLogged = 3;

// Lines a note may have, and characters a line.
inline constexpr int kNoteMaxLines = 50;
inline constexpr int kNoteLineLength = 72;

struct HostParts {
    CallerLine& line;
    Screen& screen;
    KeyReader& keys;
    TimeKeeper& time;
    Clock& clock;
    const SettingsFile& settings;
    RecordStore& users;
    EventLog& log;
    ProgramRunner& runner;
    FileProbe& probe;
    ProcessExit& exit;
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
    ringcheck::UserRecord& currentUser() override { return current_; }
    int currentUserRecordNo() override { return session_.recordNo; }

    // Logs the session's start and draws the status line.
    void startSession();
    // The log-off: writes currentUser back, logs how the session ended,
    // hands the terminal back in plain colours.  Gives the exit status (0
    // quiet end, 10 hang-up or caller gone, 3 a quiet end whose record
    // could not be written).  Does its work only once.
    int finishSession();

    // What the sysop should read once the terminal is back to normal: how
    // the session ended, and a record that could not be written back.
    const std::string& summary() const { return summary_; }

    bool hungUp() const { return hungUp_; }
    bool endedByModule() const { return endedByModule_; }

  private:
    enum class Gone { kNone, kEndOfInput, kTimeUp, kSignal, kAfterHangUp };

    // The next key; when the caller is gone, runs `beforeEnd` (if any) and
    // ends the session.
    Key readKey(const std::function<void()>& beforeEnd = nullptr);
    [[noreturn]] void endSession(Gone why);
    // Writes to the caller's screen, and keeps it for the log's quote.
    void show(std::string_view text);
    // Reads one edited line into `text`; the shared part of inputLine and
    // the note.  The line starts from *carried when given (and empties it).
    // Keys past maxLength are ignored, unless `wrap`: then such a key ends
    // the line the way a word wrap does, the last word moving with the key
    // into *carried for the next line.
    void editLine(std::string& text, int maxLength, const std::function<void()>& beforeEnd,
                  std::string* carried = nullptr, bool wrap = false);
    void runProgram(const char* data);
    // Before any program runs, the caller's record goes on disk as it
    // stands (the attempt flags the module set): a dialer drops the line,
    // and the package or the machine may end the host while it dials.  When
    // it cannot be written, the program must not run; the log says why.
    // Unless this launch sets the attempt mark and another session has set
    // it on disk meanwhile (read again under the lock of the write): then
    // nothing is written and nothing runs.
    enum class LaunchRecord { kOnDisk, kNotWritten, kMarkedElsewhere };
    LaunchRecord recordOnDiskBeforeProgram(const std::string& program);
    // The caller whose launch found the other session's mark: the attempt
    // gate's screen (gate_refusal.h), then the hang-up, so the module's
    // words for a program that could not start reach nobody.
    void stopAtTheGate();
    // The caller's record as this session wants it on disk: the text fields
    // as last written (or read), with the live level and flags.
    ringcheck::UserRecord liveRecord() const;
    // Writes this session's change since its last write (see
    // host/board/record_change.h) into the caller's record as it stands.
    // `check`, when given, is asked about the record on disk first
    // (RecordStore::applyChecked).
    std::optional<BoardError> writeOwnRecord(const ringcheck::UserRecord& wanted,
                                             const RecordCheck& check = nullptr);
    // A program the session events kept from running (`why`); `asRun` is
    // its command line as programs.log shows it.
    void refuseProgram(const std::string& path, const std::string& asRun, const std::string& why);
    void leaveNote(const char* data);
    // A grant the module wrote that could not be stored: tried once more,
    // and when it still fails the caller is told in one line (once, while
    // the line is up).  See host/session/unsaved_grant.h.
    void tellUnsavedGrant();
    // It could be stored after all: logged, and the session events told.
    void grantStored();
    // The sysop's note about it in the message base.
    void noteUnsavedGrant();
    void hostLog(const std::string& text);
    std::string callerName() const;
    // The status line's text: name, speed, minutes left.
    std::string statusText() const;

    HostParts parts_;
    SessionInfo session_;
    ringcheck::UserRecord current_;
    // The caller's record as this session last read or wrote it; a write
    // carries only what differs from it.
    ringcheck::UserRecord written_;
    // currentUser's flags as of the session's start, the last program that
    // ran or the last write of the caller's record: what a launch that was
    // refused puts back.
    std::uint32_t flagsBeforeLaunch_ = 0;
    std::optional<UnsavedGrant> unsavedGrant_;
    bool grantTold_ = false;
    int lastErrorLevel_ = 0;
    bool hungUp_ = false;
    bool endedByModule_ = false;
    bool finished_ = false;
    int exitStatus_ = kExitModuleEnded;
    Gone gone_ = Gone::kNone;
    std::string summary_;
    ShownText shown_;
};

}  // namespace bbshost

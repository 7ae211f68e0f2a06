#pragma once
// What every way of running that serves a caller shares: the board folder
// opened, the caller's record and the module loaded, and the session run on
// the line the mode opened.  Each step refuses with one message (exit
// status 2), said where the mode's MessageSink puts it, and changes
// nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/board/record_store.h"
#include "host/command_line.h"
#include "host/config/board_config.h"
#include "host/lines/caller_line.h"
#include "host/lines/terminal_caller_line.h"
#include "host/modes/message_sink.h"
#include "host/programs/program_runner.h"
#include "host/session/clock.h"
#include "host/session/event_log.h"
#include "host/session/session_events.h"

namespace bbshost {

// Why a start-up step refuses: `text` in full, for bbs.log or the sysop's
// terminal; `brief` the same without paths or any file's text.
struct Refusal {
    std::string text;
    std::string brief;
};

// The board folder made the current folder (its absolute path in `path`)
// and its settings.ini read, once (host/config/board_config.h); a board
// without one has every default.  `path` is set as soon as the folder is
// entered, even when its settings.ini then refuses: the board's bbs.log can
// be written from then.  A fault in settings.ini refuses the board before
// anything is said or dialled: `text` names the file, the line and the key
// (the key meant, for one the host does not know).
struct OpenedBoard {
    std::string path;
    BoardConfig config;
};
[[nodiscard]] Result<void, Refusal> openBoard(const std::string& folder, OpenedBoard& board);

// The caller's line as a mode opened it.
struct SessionLine {
    CallerLine* line = nullptr;
    // Puts the line back as it was found (raw mode off, the lock freed).
    std::function<void()> restore = [] {};
    // The line's own speed, where the session takes it from the line.
    std::optional<long> speed;
    // The board as read, for an opener that takes a setting of it; set
    // before the opener runs.
    const BoardConfig* config = nullptr;
};

// The host's standard input and output as the caller's line, in raw mode
// with `controls` (a terminal that refuses it is said so to `messages`, and
// keys then need Enter).
std::unique_ptr<TerminalCallerLine> openTerminalLine(MessageSink& messages, ControlKeys controls);

// The services a mode's session events are built on.
struct SessionServices {
    EventLog& log;
    ProgramRunner& runner;
    Clock& clock;
    const BoardConfig& config;  // the board's settings.ini, as read
};

struct SessionPlan {
    SessionPlan(const Options& o, const OpenedBoard& b, RecordStore& r, MessageSink& m)
        : options(o), board(b), records(r), messages(m) {}
    const Options& options;
    const OpenedBoard& board;
    RecordStore& records;
    MessageSink& messages;  // the mode's: refusals, the summary, the console
    int recordNo = 0;
    int minutes = 0;
    int port = 1;
    long speed = 0;
    std::string logLabel;  // before each bbs.log line ("node 3"), or empty
    // The caller's terminal takes no escape sequences (Screen's plain text).
    bool plainText = false;
    // Opens the caller's line once the record and the module are loaded;
    // fails with the refusal's message when it cannot.
    std::function<Status(SessionLine&)> openLine;
    // What the mode adds around the session (null: nothing).
    std::function<SessionEvents*(SessionServices&)> events;
};

// Loads the caller's record and the module, opens the line, runs the
// module for the caller and ends the session; gives the exit status.
int runSession(const SessionPlan& plan);

// A session for record --user of the board's users.ini, with the time,
// port and speed of the command line, on the line `openLine` opens; its
// messages, the board's folder once known, to `messages`; `events` as in
// SessionPlan.
int runForBoardUser(const Options& options, MessageSink& messages,
                    const std::function<Status(SessionLine&)>& openLine,
                    const std::function<SessionEvents*(SessionServices&)>& events = nullptr);

}  // namespace bbshost

// The caller at the host's own terminal.

#include <memory>

#include "host/board/user_store.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

int runAtTerminal(const Options& options) {
    // The sysop is at this terminal: the host's messages on standard error.
    std::unique_ptr<MessageSink> messages = consoleMessages();
    OpenedBoard board;
    if (auto boardError = openBoard(options.board, board)) {
        return messages->refuse(boardError->text, boardError->brief);
    }
    UserStore users("users.ini");
    std::unique_ptr<TerminalCallerLine> terminal;
    SessionPlan plan{options, board, users, *messages};
    plan.recordNo = options.user;
    plan.minutes = options.minutes;
    plan.port = options.port;
    plan.speed = options.speed;
    plan.openLine = [&](SessionLine& opened) -> std::optional<std::string> {
        terminal = openTerminalLine(*messages);
        opened.line = terminal.get();
        opened.restore = [&] { terminal->restore(); };
        return std::nullopt;
    };
    return runSession(plan);
}

}  // namespace bbshost

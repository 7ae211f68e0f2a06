// The caller on a modem line: mgetty's standard input, or a device by name.

#include <memory>
#include <optional>

#include "host/board/user_store.h"
#include "host/lines/caller_modem_line.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

int runOnModemLine(const Options& options) {
    // Standard error is the modem line mgetty handed over: the host's
    // messages go to bbs.log.
    std::unique_ptr<MessageSink> messages = boardLogMessages();
    OpenedBoard board;
    std::optional<Refusal> boardError = openBoard(options.board, board);
    if (!board.path.empty()) {
        messages->boardKnown(board.path + "/bbs.log", "");
    }
    if (boardError) {
        return messages->refuse(boardError->text, boardError->brief);
    }
    UserStore users("users.ini");
    std::unique_ptr<SerialCallerLine> modemLine;
    SessionPlan plan{options, board, users, *messages};
    plan.recordNo = options.user;
    plan.minutes = options.minutes;
    plan.port = options.port;
    plan.speed = options.speed;
    plan.openLine = [&](SessionLine& opened) -> std::optional<std::string> {
        std::string lineError;
        modemLine = openCallerModemLine(*options.line, options.port, lineError);
        if (!modemLine) {
            return lineError;
        }
        opened.line = modemLine.get();
        opened.restore = [&] { modemLine->restore(); };
        // The caller's speed is the line's unless --speed says otherwise.
        if (!wasGiven(options, "--speed")) {
            opened.speed = modemLine->bitRate();
        }
        return std::nullopt;
    };
    return runSession(plan);
}

}  // namespace bbshost

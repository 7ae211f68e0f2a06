// The caller on a modem line: mgetty's standard input, or a device by name.

#include <cstdlib>
#include <memory>
#include <optional>

#include "host/board/user_store.h"
#include "host/door/dial_out.h"
#include "host/lines/caller_modem_line.h"
#include "host/lines/line_claim.h"
#include "host/modes/line_dial_out.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

int runOnModemLine(const Options& options) {
    OpenedBoard board;
    if (auto boardError = openBoard(options.board, board)) {
        return refuse(*boardError);
    }
    UserStore users("users.ini");
    PosixLineLocks locks(processSerialLineSettings());
    std::optional<LineDialOut> dialOut;
    std::unique_ptr<SerialCallerLine> modemLine;
    std::unique_ptr<HeldLine> held;  // the line, ours until the session ends
    SessionPlan plan{options, board, users};
    plan.recordNo = options.user;
    plan.minutes = options.minutes;
    plan.port = options.port;
    plan.speed = options.speed;
    plan.openLine = [&](SessionLine& opened) -> std::optional<std::string> {
        std::string lineError;
        modemLine = openCallerModemLine(*options.line, options.port, held, lineError);
        if (!modemLine) {
            return lineError;
        }
        opened.line = modemLine.get();
        opened.restore = [&] {
            modemLine->restore();
            held.reset();
        };
        // The caller's speed is the line's unless --speed says otherwise.
        if (!wasGiven(options, "--speed")) {
            opened.speed = modemLine->bitRate();
        }
        return std::nullopt;
    };
    plan.events = [&](SessionServices& services) -> SessionEvents* {
        dialOut.emplace(
            LineDialOut::Parts{*modemLine, locks, services.clock, services.log,
                               [](const char* name) { return std::getenv(name); }},
            modemLine->device(), options.port,
            dialOutWaitOf(findSetting(board.settings, door::kHostSettings, "DIALOUTWAIT")));
        return &*dialOut;
    };
    return runSession(plan);
}

}  // namespace bbshost

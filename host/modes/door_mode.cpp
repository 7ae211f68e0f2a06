// Run by a BBS package as a door: the caller in the drop file and on
// standard input and output, the call-back on the dial-out line.

#include <memory>
#include <optional>

#include "host/door/dial_out_line.h"
#include "host/door/door_session.h"
#include "host/door/door_start.h"
#include "host/lines/door_caller_line.h"
#include "host/lines/line_claim.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

int runAsDoor(const Options& options) {
    // The drop file is named from the BBS's folder, before the board's.
    door::DoorStart start;
    if (auto doorError = door::loadDropFile(options.door, start)) {
        return refuse(*doorError);
    }
    OpenedBoard board;
    if (auto boardError = openBoard(options.board, board)) {
        return refuse(*boardError);
    }
    if (auto doorError = door::configureDoor(givenValue(options, "--port", options.port),
                                             givenValue(options, "--speed", options.speed),
                                             board.settings, start)) {
        return refuse(*doorError);
    }
    const door::DoorRecords& records = *start.records;
    start.settings.cp437Caller = options.cp437;
    PosixLineLocks locks(processSerialLineSettings());
    std::unique_ptr<TerminalCallerLine> terminal;
    std::optional<DoorCallerLine> doorLine;
    std::optional<door::DoorSession> doorSession;

    SessionPlan plan{options, board, records};
    plan.recordNo = static_cast<int>(records.caller().userNumber);
    plan.minutes = static_cast<int>(records.caller().minutesLeft);
    plan.port = start.settings.dialOut.port;
    plan.speed = start.settings.dialOut.speed;
    plan.logLabel = "node " + std::to_string(records.caller().node);
    plan.openLine = [&](SessionLine& opened) -> std::optional<std::string> {
        terminal = openTerminalLine();
        // The caller moves to the dial-out modem line after the call-back.
        doorLine.emplace(*terminal);
        opened.line = &*doorLine;
        opened.restore = [&] { terminal->restore(); };
        return std::nullopt;
    };
    plan.events = [&](SessionServices& services) -> SessionEvents* {
        doorSession.emplace(
            door::DoorSessionParts{records, *doorLine, services.log, services.runner,
                                   services.clock, door::openDialOutLine, locks},
            start.settings);
        return &*doorSession;
    };
    return runSession(plan);
}

}  // namespace bbshost

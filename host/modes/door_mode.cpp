// Run by a BBS package as a door: the caller in the drop file and on
// standard input and output, the call-back on the dial-out line.

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "host/config/board_folder.h"
#include "host/dialout/dial_out_claim.h"
#include "host/door/caller_socket.h"
#include "host/door/door_session.h"
#include "host/door/door_start.h"
#include "host/lines/door_caller_line.h"
#include "host/lines/line_claim.h"
#include "host/modes/fault_guard.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

namespace {

// Synchronet's stdio path and ENiGMA½ take a door's output as code page 437
// and convert it for a UTF-8 terminal themselves: a door sends the bytes as
// they are unless --utf8 asks otherwise.  The call-back's modem line gets
// the same bytes, since it is the same session's screen.
Options withDoorCodePage(const Options& options) {
    Options chosen = options;
    chosen.cp437 = !options.utf8;
    return chosen;
}

// The whole run; runAsDoor guards it (host/modes/fault_guard.h).
int runDoorGuarded(const Options& options, MessageSink& messages) {
    // The drop file is named from the BBS's folder, before the board's; a
    // fault in it is told once bbs.log can take it.
    Result<door::DoorDropFile> drop = door::loadDropFile(options.door);
    OpenedBoard board;
    const Result<void, Refusal> boardOpened = openBoard(options.board, board);
    const Refusal* boardError = boardOpened ? nullptr : &boardOpened.fault();
    // A folder that holds no board gets no bbs.log: it is told to the
    // system log, as a board folder that cannot be opened is.
    const char* textFile = options.argument ? options.argument->c_str() : nullptr;
    if (Status isBoard = board.path.empty() ? Status{} : holdsABoard(board.path, textFile);
        !isBoard) {
        if (!drop) {
            messages.note(drop.fault().text);
        }
        return messages.refuse(isBoard.fault().text, "the board folder holds no board (no " +
                                                         boardFileNames(textFile) + ")");
    }
    if (!board.path.empty()) {
        messages.boardKnown(
            board.path + "/bbs.log",
            !drop ? std::string() : "node " + std::to_string(drop->records->caller().node));
    }
    if (boardError && board.path.empty()) {
        if (!drop) {
            messages.note(drop.fault().text);  // to the system log: the board is not known
        }
        return messages.refuse(boardError->text, boardError->brief);
    }
    if (!drop) {
        return messages.refuse(drop.fault().text, "the drop file cannot be used");
    }
    if (boardError) {
        return messages.refuse(boardError->text, boardError->brief);
    }
    // The caller's line first, so that every refusal after it reaches them;
    // bbs.log hears of it once the door starts, so a refusal stays one line.
    std::string channelNote;
    if (drop->kind == door::DropFileKind::kDoor32Sys) {
        auto channel =
            door::chooseCallerChannel(drop->facts, drop->records->path(), door::standardInputNow());
        if (!channel) {
            return messages.refuse(channel.fault().text, "the drop file cannot be used");
        }
        if (Status used = door::useCallerChannel(*channel); !used) {
            return messages.refuse(channel->note + ": cannot be used (" + used.fault().text + ")",
                                   "the caller's line cannot be used");
        }
        channelNote = channel->note;
    }
    Result<door::DoorParts> parts = door::configureDoor(
        givenValue(options, "--port", options.port), givenValue(options, "--speed", options.speed),
        board.config, *drop, [&messages](const std::string& text) { messages.note(text); });
    if (!parts) {
        return messages.refuse(parts.fault().describe(), "the door's settings cannot be used");
    }
    door::DoorSettings& settings = parts->settings;
    for (const std::string& note : drop->notes) {
        messages.note(note);
    }
    if (!channelNote.empty()) {
        messages.note(channelNote);
    }
    const door::DoorRecords& records = *drop->records;
    RecordStore& callerRecords = door::callerRecords(*drop, *parts);
    settings.cp437Caller = options.cp437;
    PosixLineLocks locks(processSerialLineSettings());
    std::unique_ptr<TerminalCallerLine> terminal;
    std::optional<DoorCallerLine> doorLine;
    std::optional<door::DoorSession> doorSession;

    SessionPlan plan{options, board, callerRecords, messages};
    plan.recordNo = static_cast<int>(records.caller().userNumber);
    plan.minutes = static_cast<int>(records.caller().minutesLeft);
    plan.port = settings.dialOut.port;
    plan.speed = settings.dialOut.speed;
    plan.logLabel = "node " + std::to_string(records.caller().node);
    // A drop file that says ASCII: the module's colours and moves reach the
    // caller as plain text.
    plan.plainText = records.caller().plainText;
    plan.openLine = [&](SessionLine& opened) -> Status {
        // The package's pty carries the telnet caller's bytes: a Ctrl-C or
        // Ctrl-\ of theirs is a key, never a signal to the door or the dialer.
        terminal = openTerminalLine(messages, ControlKeys::kAreKeys);
        // The caller moves to the dial-out modem line after the call-back.
        doorLine.emplace(*terminal);
        opened.line = &*doorLine;
        opened.restore = [&] { terminal->restore(); };
        return {};
    };
    plan.events = [&](SessionServices& services) -> SessionEvents* {
        doorSession.emplace(
            door::DoorSessionParts{records, *doorLine, services.log, services.runner,
                                   services.clock, dialout::openDialOutLine, locks,
                                   parts->kept.get()},
            settings);
        doorSession->removeStaleHangupFile();
        return &*doorSession;
    };
    return runSession(plan);
}

}  // namespace

int runAsDoor(const Options& given) {
    const Options options = withDoorCodePage(given);
    // Standard error is the caller's terminal (and the package's log): the
    // host's messages go to bbs.log.
    std::unique_ptr<MessageSink> messages = boardLogMessages();
    return refusingFaults(*messages, [&]() -> int { return runDoorGuarded(options, *messages); });
}

}  // namespace bbshost

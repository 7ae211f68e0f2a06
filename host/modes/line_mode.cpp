// The caller on a modem line: mgetty's standard input, or a device by name.

#include <cstdlib>
#include <memory>
#include <optional>

#include "host/lines/caller_modem_line.h"
#include "host/lines/line_claim.h"
#include "host/modes/fault_guard.h"
#include "host/modes/line_caller_id.h"
#include "host/modes/line_dial_out.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

namespace {

// The whole run; the mode guards it (host/modes/fault_guard.h).
int runOnModemLineGuarded(const Options& options, MessageSink& messages) {
    PosixLineLocks locks(processSerialLineSettings());
    std::optional<LineDialOut> dialOut;
    std::unique_ptr<SerialCallerLine> modemLine;
    std::unique_ptr<HeldLine> held;  // the line, ours until the session ends
    return runForBoardUser(
        options, messages,
        [&](SessionLine& opened) -> Status {
            auto claimed = openCallerModemLine(*options.line, options.port,
                                               opened.config->host.lineRate.value, held);
            if (!claimed) {
                return claimed.fault();
            }
            modemLine = std::move(claimed).value();
            opened.line = modemLine.get();
            opened.restore = [&] {
                modemLine->restore();
                held.reset();
            };
            // The caller's speed is the line's unless --speed says otherwise.
            if (!wasGiven(options, "--speed")) {
                opened.speed = modemLine->bitRate();
            }
            return {};
        },
        [&](SessionServices& services) -> SessionEvents* {
            dialOut.emplace(
                LineDialOut::Parts{*modemLine, locks, services.clock, services.log, options.cp437,
                                   [](const char* name) { return std::getenv(name); },
                                   callerIdFrom(std::getenv("CALLER_ID"))},
                modemLine->device(), options.port, services.config.host.dialOutWait.value);
            return &*dialOut;
        });
}

}  // namespace

int runOnModemLine(const Options& options) {
    // Standard error is the modem line mgetty handed over: the host's
    // messages go to bbs.log.
    std::unique_ptr<MessageSink> messages = boardLogMessages();
    return refusingFaults(*messages,
                          [&]() -> int { return runOnModemLineGuarded(options, *messages); });
}

}  // namespace bbshost

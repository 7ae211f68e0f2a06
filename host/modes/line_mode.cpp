// The caller on a modem line: mgetty's standard input, or a device by name.

#include <memory>
#include <optional>

#include "host/lines/caller_modem_line.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

int runOnModemLine(const Options& options) {
    // Standard error is the modem line mgetty handed over: the host's
    // messages go to bbs.log.
    std::unique_ptr<MessageSink> messages = boardLogMessages();
    std::unique_ptr<SerialCallerLine> modemLine;
    return runForBoardUser(
        options, *messages, [&](SessionLine& opened) -> std::optional<std::string> {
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
        });
}

}  // namespace bbshost

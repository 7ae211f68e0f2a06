// The caller at the host's own terminal.

#include <memory>
#include <optional>

#include "host/modes/fault_guard.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

int runAtTerminal(const Options& options) {
    // The sysop is at this terminal: the host's messages on standard error.
    std::unique_ptr<MessageSink> messages = consoleMessages();
    return refusingFaults(*messages, [&]() -> int {
        std::unique_ptr<TerminalCallerLine> terminal;
        return runForBoardUser(options, *messages, [&](SessionLine& opened) -> Status {
            // The sysop's Ctrl-C ends the session the orderly way.
            terminal = openTerminalLine(*messages, ControlKeys::kSignalTheHost);
            opened.line = terminal.get();
            opened.restore = [&] { terminal->restore(); };
            return {};
        });
    });
}

}  // namespace bbshost

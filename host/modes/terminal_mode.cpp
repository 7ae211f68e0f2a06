// The caller at the host's own terminal.

#include <memory>

#include "host/modes/modes.h"
#include "host/modes/session_run.h"

namespace bbshost {

int runAtTerminal(const Options& options) {
    std::unique_ptr<TerminalCallerLine> terminal;
    return runForBoardUser(options, [&](SessionLine& opened) -> std::optional<std::string> {
        terminal = openTerminalLine();
        opened.line = terminal.get();
        opened.restore = [&] { terminal->restore(); };
        return std::nullopt;
    });
}

}  // namespace bbshost

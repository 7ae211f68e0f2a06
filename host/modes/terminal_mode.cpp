// The caller at the host's own terminal.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/lines/fossil_port.h"
#include "host/modes/fault_guard.h"
#include "host/modes/message_sink.h"
#include "host/modes/modes.h"
#include "host/modes/session_run.h"
#include "host/session/session_events.h"
#include "host/text/ascii_case.h"
#include "module/dialer_command.h"
#include "module/module_state.h"

namespace bbshost {

namespace {

// The board's own modem, the terminal's FOSSIL port: found unusable before
// the dialer runs, as the door finds its dial-out line, so that no attempt
// flag is kept for a dial that cannot happen (the host puts the flags back
// and bbs.log says why).
class TerminalModem : public SessionEvents {
  public:
    TerminalModem(const Options& options) : options_(options) {
        char name[sizeof ringcheck::ModuleState::dialerName];
        const std::string module =
            options.module.empty() ? ringcheck::kExpectedModuleName : options.module;
        if (ringcheck::composeDialerName(name, sizeof name, module.c_str())) {
            dialer_ = name;
        }
    }

    void programCommand(const std::vector<std::string>& words) override {
        const std::string program =
            words.empty() ? std::string() : std::filesystem::path(words[0]).filename().string();
        // The dialer's name as the module composes it ("zunkx.exe"), found
        // as "zunkx" too: DOS names, any letter case.
        const std::string stem = std::filesystem::path(dialer_).stem().string();
        dialing_ = !program.empty() &&
                   (sameNameIgnoringCase(program, dialer_) || sameNameIgnoringCase(program, stem));
    }

    Status programStarting(const ringcheck::UserRecord& /*caller*/) override {
        // At speed 0 the caller is at the console: the dialer says so itself.
        if (!dialing_ || options_.speed <= 0) {
            return {};
        }
        if (Status usable =
                portDeviceUsable(options_.port, [](const char* name) { return std::getenv(name); });
            !usable) {
            return Fault{usable.fault().text + "; the dialer cannot call back on it"};
        }
        return {};
    }

  private:
    const Options& options_;
    std::string dialer_;
    bool dialing_ = false;
};

}  // namespace

int runAtTerminal(const Options& options) {
    // The sysop is at this terminal: the host's messages on standard error.
    std::unique_ptr<MessageSink> messages = consoleMessages();
    return refusingFaults(*messages, [&]() -> int {
        std::unique_ptr<TerminalCallerLine> terminal;
        std::optional<TerminalModem> modem;
        return runForBoardUser(
            options, *messages,
            [&](SessionLine& opened) -> Status {
                // The sysop's Ctrl-C ends the session the orderly way.
                terminal = openTerminalLine(*messages, ControlKeys::kSignalTheHost);
                opened.line = terminal.get();
                opened.restore = [&] { terminal->restore(); };
                return {};
            },
            [&](SessionServices&) -> SessionEvents* {
                modem.emplace(options);
                return &*modem;
            });
    });
}

}  // namespace bbshost

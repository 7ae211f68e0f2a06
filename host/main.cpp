// bbs-host: runs a BBS module for one caller, on the board's files, the
// caller's terminal and real programs.

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

#include "host/bbs_host.h"
#include "host/board_check/board_check.h"
#include "host/buffered_caller_line.h"
#include "host/clear_attempt.h"
#include "host/command_line.h"
#include "host/door/door_start.h"
#include "host/door/modem_line.h"
#include "host/file_io.h"
#include "host/modem_line_setup.h"
#include "host/module_loader.h"
#include "host/posix_caller_line.h"
#include "host/termination_signals.h"

namespace {

using namespace bbshost;

int refuse(const std::string& message) {
    std::cerr << "bbs-host: " << message << "\n";
    return kExitBoardOrUsage;
}

// Leaves from inside a host operation: terminal back first, then the
// session's summary, which a raw terminal would have shown as a staircase.
class RealExit : public ProcessExit {
  public:
    explicit RealExit(std::function<void()> restoreLine) : restoreLine_(std::move(restoreLine)) {}
    void setHost(const BbsHost* host) { host_ = host; }
    [[noreturn]] void exitNow(int status) override {
        restoreLine_();
        std::cout.flush();
        if (host_ != nullptr) {
            std::cerr << host_->summary();
        }
        std::exit(status);
    }

  private:
    std::function<void()> restoreLine_;
    const BbsHost* host_ = nullptr;
};

// A closed standard descriptor would be handed to the next file opened (the
// module's text file, say), and the host would read keys from it.
void keepStandardDescriptorsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
}

int runSession(int argc, char** argv) {
    keepStandardDescriptorsOpen();
    Options options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        return refuse(error + " (see bbs-host --help)");
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.clearAttempt) {
        return clearAttempt(options.board, *options.clearAttempt, std::cout, std::cerr);
    }
    // An option's value when the command line gave it, for a door that
    // takes the rest from the board.
    auto givenValue = [&](const char* name, long value) -> std::optional<long> {
        bool given =
            std::find(options.given.begin(), options.given.end(), name) != options.given.end();
        return given ? std::optional<long>(value) : std::nullopt;
    };
    if (options.check) {
        struct stat folder;
        if (stat(options.board.c_str(), &folder) != 0) {
            return refuse("board folder " + options.board + ": " + std::strerror(errno));
        }
        if (!S_ISDIR(folder.st_mode)) {
            return refuse("board folder " + options.board + ": not a folder");
        }
        // A door's board is checked with its drop file and dial-out line.
        std::optional<boardcheck::DoorOptions> door;
        if (!options.door.empty()) {
            door = boardcheck::DoorOptions{options.door, givenValue("--port", options.port),
                                           givenValue("--speed", options.speed)};
        }
        // The module file too, from where a session would load it.
        const std::vector<std::string> folders = moduleFolders(options.board, programFolder());
        return boardcheck::checkBoard(options.board,
                                      options.module.empty() ? nullptr : options.module.c_str(),
                                      options.argument ? options.argument->c_str() : nullptr,
                                      std::cout, door ? &*door : nullptr, &folders);
    }

    // A door's drop file is named from the BBS's folder, before the board's.
    std::optional<door::DoorStart> doorStart;
    if (!options.door.empty()) {
        doorStart.emplace();
        if (auto doorError = door::loadDropFile(options.door, *doorStart)) {
            return refuse(*doorError);
        }
    }

    char boardPath[PATH_MAX];
    if (realpath(options.board.c_str(), boardPath) == nullptr || chdir(boardPath) != 0) {
        return refuse("board folder " + options.board + ": " + std::strerror(errno));
    }
    const std::string board = boardPath;

    // A board without settings.ini simply has no settings.
    SettingsFile settings;
    std::string text;
    int readError = readWholeFile("settings.ini", text);
    if (readError != 0 && readError != ENOENT) {
        return refuse(board + "/settings.ini: " + std::strerror(readError));
    }
    if (readError == 0) {
        if (auto parseError = parseSettings(text, "settings.ini", settings)) {
            return refuse(board + "/" + describeBoardError(*parseError));
        }
    }

    UserStore users("users.ini");
    const RecordStore* records = &users;
    int recordNo = options.user;
    if (doorStart) {
        if (auto doorError =
                door::configureDoor(givenValue("--port", options.port),
                                    givenValue("--speed", options.speed), settings, *doorStart)) {
            return refuse(*doorError);
        }
        records = doorStart->records.get();
        recordNo = static_cast<int>(doorStart->records->caller().userNumber);
    }
    ringcheck::UserRecord caller;
    if (auto loadError = records->load(recordNo, caller)) {
        return refuse(board + "/" + describeBoardError(*loadError));
    }

    const std::string hostFolder = programFolder();
    LoadedModule module(options.module, moduleFolders(board, hostFolder));
    if (module.entry() == nullptr) {
        return refuse(module.error());
    }

    installTerminationHandlers();
    // The caller: on a modem line with --line, else at this terminal.
    std::unique_ptr<SerialCallerLine> modemLine;
    std::unique_ptr<PosixCallerLine> terminal;
    CallerLine* line = nullptr;
    if (options.line) {
        std::string lineError;
        modemLine = openModemLine(*options.line, options.port, lineError);
        if (!modemLine) {
            return refuse(lineError);
        }
        line = modemLine.get();
    } else {
        terminal = std::make_unique<PosixCallerLine>(STDIN_FILENO, STDOUT_FILENO);
        if (!terminal->enterRawMode()) {
            std::cerr << "bbs-host: cannot put the terminal into raw mode: " << std::strerror(errno)
                      << "; keys need Enter\n";
        }
        line = terminal.get();
    }
    auto restoreLine = [&] {
        if (modemLine) {
            modemLine->restore();
        }
        if (terminal) {
            terminal->restore();
        }
    };
    // A door's caller moves to the dial-out modem line after the call-back.
    door::DoorCallerLine doorLine(*line);
    CallerLine& callerLine = doorStart ? static_cast<CallerLine&>(doorLine) : *line;
    // The caller's output in whole writes, not one per character.
    BufferedCallerLine output(callerLine);
    SystemClock clock;
    TimeKeeper time(clock, doorStart ? static_cast<int>(doorStart->records->caller().minutesLeft)
                                     : options.minutes);
    KeyReader keys(output, clock);
    Screen screen(output, options.cp437);
    EventLog log("bbs.log", clock,
                 doorStart ? "node " + std::to_string(doorStart->records->caller().node) : "");
    PosixProgramRunner runner;
    PosixFileProbe probe;
    RealExit exit(restoreLine);

    SessionInfo session;
    session.recordNo = recordNo;
    session.port = doorStart ? doorStart->settings.dialOut.port : options.port;
    session.speed = doorStart ? doorStart->settings.dialOut.speed : options.speed;
    if (modemLine && !doorStart &&
        std::find(options.given.begin(), options.given.end(), "--speed") == options.given.end()) {
        session.speed = modemLine->bitRate();
    }
    session.programFolders = {board};
    if (!hostFolder.empty()) {
        session.programFolders.push_back(hostFolder);
    }
    const char* path = std::getenv("PATH");
    for (const std::string& folder :
         splitSearchPath(path ? path : "/usr/local/bin:/usr/bin:/bin")) {
        session.programFolders.push_back(folder);
    }

    HostParts parts{output,   screen, keys,   time,  clock, settings,
                    *records, log,    runner, probe, exit,  std::cerr};
    std::optional<door::DoorSession> doorSession;
    if (doorStart) {
        doorSession.emplace(door::DoorSessionParts{*doorStart->records, doorLine, log, runner,
                                                   clock, door::openModemLine},
                            doorStart->settings);
        parts.events = &*doorSession;
    }
    BbsHost host(parts, session, caller);
    exit.setHost(&host);
    host.startSession();

    const char* moduleArgv[3] = {options.module.c_str(),
                                 options.argument ? options.argument->c_str() : nullptr, nullptr};
    int moduleArgc = options.argument ? 2 : 1;
    int result = module.entry()(&host, moduleArgc, moduleArgv);
    if (result != 0) {
        log.write(0, "bbs-host: the module's entry gave " + std::to_string(result));
    }
    int status = host.finishSession();
    output.flush();
    restoreLine();
    std::cerr << host.summary();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return runSession(argc, argv);
}

#include "host/modes/session_run.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "host/board/user_store.h"
#include "host/files/file_io.h"
#include "host/lines/buffered_caller_line.h"
#include "host/process/termination_signals.h"
#include "host/programs/program_command.h"
#include "host/session/bbs_host.h"
#include "host/session/key_reader.h"
#include "host/session/module_loader.h"
#include "host/session/screen.h"
#include "host/session/time_keeper.h"

namespace bbshost {

namespace {

// Where menu function 7 looks for a program: the board, bbs-host's own
// folder, then PATH.
std::vector<std::string> programFolders(const std::string& board, const std::string& hostFolder) {
    // The order is the order of the search, so a program in the board's folder wins over one of
    // the same name in PATH.
    std::vector<std::string> folders = {board};
    if (!hostFolder.empty()) {
        folders.push_back(hostFolder);
    }
    const char* path = std::getenv("PATH");
    for (const std::string& folder :
         splitSearchPath(path ? path : "/usr/local/bin:/usr/bin:/bin")) {
        folders.push_back(folder);
    }
    return folders;
}

}  // namespace

std::unique_ptr<TerminalCallerLine> openTerminalLine(MessageSink& messages, ControlKeys controls) {
    auto terminal = std::make_unique<TerminalCallerLine>(STDIN_FILENO, STDOUT_FILENO, controls);
    if (!terminal->enterRawMode()) {
        messages.note(std::string("cannot put the terminal into raw mode: ") +
                      std::strerror(errno) + "; keys need Enter");
    }
    return terminal;
}

Result<void, Refusal> openBoard(const std::string& folder, OpenedBoard& board) {
    char boardPath[PATH_MAX];
    if (realpath(folder.c_str(), boardPath) == nullptr || chdir(boardPath) != 0) {
        const std::string why = std::strerror(errno);
        return Refusal{"board folder " + folder + ": " + why,
                       "the board folder cannot be opened: " + why};
    }
    board.path = boardPath;
    // The files a session appends to, when they are there already, must be
    // files: one that is a FIFO or a device would take the session's lines
    // nowhere, or hold it.  Refused at once, before anything is said.
    for (const char* name : {"bbs.log", "programs.log", "messages.txt"}) {
        struct stat info {};
        if (stat(name, &info) == 0 && !S_ISREG(info.st_mode)) {
            const std::string why = fileErrorText(kNotRegularFile);
            return Refusal{board.path + "/" + name + ": " + why, std::string(name) + ": " + why};
        }
    }
    auto config = loadBoardConfig(kSettingsFileName);
    if (!config) {
        const std::string why = config.fault().describe();
        return Refusal{board.path + "/" + why, why};
    }
    board.config = std::move(config).value();
    return {};
}

int runSession(const SessionPlan& plan) {
    const Options& options = plan.options;
    MessageSink& messages = plan.messages;
    ringcheck::UserRecord caller;
    if (auto status = plan.records.load(plan.recordNo, caller); !status) {
        return messages.refuse(plan.board.path + "/" + describeBoardError(status.fault()),
                               describeBoardError(status.fault()));
    }
    const std::string hostFolder = programFolder();
    auto module = LoadedModule::load(options.module, moduleFolders(plan.board.path, hostFolder));
    if (!module) {
        return messages.refuse(module.fault().text, "the module cannot be loaded");
    }

    installTerminationHandlers();
    SessionLine opened;
    opened.config = &plan.board.config;
    if (Status lineOpened = plan.openLine(opened); !lineOpened) {
        return messages.refuse(lineOpened.fault().text, "the caller's line cannot be opened");
    }
    // The caller's output in whole writes, not one per character.
    BufferedCallerLine output(*opened.line);
    SystemClock clock;
    TimeKeeper time(clock, plan.minutes);
    KeyReader keys(output, clock);
    Screen screen(output, options.cp437, plan.plainText);
    EventLog log("bbs.log", clock, plan.logLabel);
    PosixProgramRunner runner;
    PosixFileProbe probe;

    SessionInfo session;
    session.recordNo = plan.recordNo;
    session.port = plan.port;
    session.speed = opened.speed ? *opened.speed : plan.speed;
    session.programFolders = programFolders(plan.board.path, hostFolder);
    if (options.argument) {
        session.textFileName = *options.argument;
    }

    HostParts parts{output,
                    screen,
                    keys,
                    time,
                    clock,
                    plan.board.config,
                    plan.records,
                    log,
                    runner,
                    probe,
                    messages.console()};
    SessionServices services{log, runner, clock, plan.board.config};
    if (plan.events) {
        parts.events = plan.events(services);
    }
    BbsHost host(parts, session, caller);
    host.startSession();

    const char* moduleArgv[3] = {options.module.c_str(),
                                 options.argument ? options.argument->c_str() : nullptr, nullptr};
    int moduleArgc = options.argument ? 2 : 1;
    int status = kExitModuleEnded;
    // A caller gone while the host waited for a key ends the session by
    // unwinding to here, the log-off done (session_end.h), from the module
    // or from a question the session events ask before it.
    try {
        if (parts.events != nullptr) {
            parts.events->moduleStarting(host);
        }
        int result = module->entry()(&host, moduleArgc, moduleArgv);
        if (result != 0) {
            log.write(0, "bbs-host: the module's entry gave " + std::to_string(result));
        }
        status = host.finishSession();
    } catch (const SessionEnded& ended) {
        status = ended.status;
    }
    output.flush();
    opened.restore();
    // After the line is back: a raw terminal would show it as a staircase.
    messages.summary(host.summary());
    return status;
}

int runForBoardUser(const Options& options, MessageSink& messages,
                    const std::function<Status(SessionLine&)>& openLine,
                    const std::function<SessionEvents*(SessionServices&)>& events) {
    OpenedBoard board;
    const Result<void, Refusal> boardOpened = openBoard(options.board, board);
    if (!board.path.empty()) {
        messages.boardKnown(board.path + "/bbs.log", "");
    }
    if (!boardOpened) {
        return messages.refuse(boardOpened.fault().text, boardOpened.fault().brief);
    }
    UserStore users("users.ini");
    SessionPlan plan{options, board, users, messages};
    plan.recordNo = options.user;
    // The command line's limit, else the board's: login.config has room
    // for few arguments.
    plan.minutes = wasGiven(options, "--minutes")
                       ? options.minutes
                       : board.config.host.minutes.value.value_or(options.minutes);
    plan.port = options.port;
    plan.speed = options.speed;
    plan.openLine = openLine;
    plan.events = events;
    return runSession(plan);
}

}  // namespace bbshost

// bbs-host: runs a BBS module for one caller, on the board's files, the
// caller's terminal and real programs.

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "host/bbs_host.h"
#include "host/board_check/board_check.h"
#include "host/buffered_caller_line.h"
#include "host/clear_attempt.h"
#include "host/command_line.h"
#include "host/file_io.h"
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
    explicit RealExit(PosixCallerLine& line) : line_(line) {}
    void setHost(const BbsHost* host) { host_ = host; }
    [[noreturn]] void exitNow(int status) override {
        line_.restore();
        std::cout.flush();
        if (host_ != nullptr) {
            std::cerr << host_->summary();
        }
        std::exit(status);
    }

  private:
    PosixCallerLine& line_;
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
    if (options.check) {
        struct stat folder;
        if (stat(options.board.c_str(), &folder) != 0) {
            return refuse("board folder " + options.board + ": " + std::strerror(errno));
        }
        if (!S_ISDIR(folder.st_mode)) {
            return refuse("board folder " + options.board + ": not a folder");
        }
        return boardcheck::checkBoard(
            options.board, options.module.empty() ? nullptr : options.module.c_str(),
            options.argument ? options.argument->c_str() : nullptr, std::cout);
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
    ringcheck::UserRecord caller;
    if (auto loadError = users.load(options.user, caller)) {
        return refuse(board + "/" + describeBoardError(*loadError));
    }

    const std::string hostFolder = programFolder();
    LoadedModule module(options.module, {board, hostFolder});
    if (module.entry() == nullptr) {
        return refuse(module.error());
    }

    installTerminationHandlers();
    PosixCallerLine line(STDIN_FILENO, STDOUT_FILENO);
    if (!line.enterRawMode()) {
        std::cerr << "bbs-host: cannot put the terminal into raw mode: " << std::strerror(errno)
                  << "; keys need Enter\n";
    }
    // The caller's output in whole writes, not one per character.
    BufferedCallerLine output(line);
    SystemClock clock;
    TimeKeeper time(clock, options.minutes);
    KeyReader keys(output, clock);
    Screen screen(output, options.cp437);
    EventLog log("bbs.log", clock);
    PosixProgramRunner runner;
    PosixFileProbe probe;
    RealExit exit(line);

    SessionInfo session;
    session.recordNo = options.user;
    session.port = options.port;
    session.speed = options.speed;
    session.programFolders = {board};
    if (!hostFolder.empty()) {
        session.programFolders.push_back(hostFolder);
    }
    const char* path = std::getenv("PATH");
    for (const std::string& folder :
         splitSearchPath(path ? path : "/usr/local/bin:/usr/bin:/bin")) {
        session.programFolders.push_back(folder);
    }

    HostParts parts{output, screen, keys,   time,  clock, settings,
                    users,  log,    runner, probe, exit,  std::cerr};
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
    line.restore();
    std::cerr << host.summary();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return runSession(argc, argv);
}

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "host/process/termination_signals.h"
#include "host/programs/child_wait.h"
#include "host/programs/program_output.h"
#include "host/programs/program_runner.h"

extern char** environ;

namespace bbshost {

ProgramRunner::Outcome PosixProgramRunner::run(const std::string& path,
                                               const std::vector<std::string>& argv,
                                               const std::string& outputPath,
                                               const RunLimit& limit) {
    Outcome outcome;
    int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (output < 0) {
        outcome.failure = outputPath + ": " + std::strerror(errno);
        return outcome;
    }
    // Taken before the spawn: the program may write before the host looks.
    const long outputStart = fileSizeOf(outputPath);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    // Nothing else the host holds or was handed (a package's listening
    // socket, the caller's connection) goes on to a program that may leave
    // something running behind it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The program gets default signal actions: the host ignores SIGPIPE and
    // catches the termination signals, and neither should be inherited.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    int error = posix_spawn(&child, path.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(output);
    if (error != 0) {
        outcome.failure = std::strerror(error);
        return outcome;
    }
    outcome.started = true;

    ChildEnd end = waitForChild(child, limit);
    endLastLine(outputPath, outputStart);
    outcome.timedOut = end.timedOut;
    outcome.killed = end.killed;
    if (!end.reaped) {
        outcome.exitCode = 255;
        return outcome;
    }
    const int status = end.status;
    if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.exitCode = 128 + WTERMSIG(status);
    } else {
        outcome.exitCode = 255;
    }
    return outcome;
}

}  // namespace bbshost

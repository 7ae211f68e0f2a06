#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "host/files/file_io.h"
#include "host/programs/child_wait.h"
#include "host/programs/descendants.h"
#include "host/programs/program_output.h"
#include "host/programs/program_runner.h"

extern char** environ;

namespace bbshost {

std::string leftBehindText(const ProgramRunner::Outcome& outcome) {
    std::string text;
    if (outcome.leftBehind > 0) {
        text = "; it left " + std::to_string(outcome.leftBehind) +
               (outcome.leftBehind == 1 ? " process" : " processes") + " running, ended with it" +
               (outcome.leftBehindKilled ? " (SIGKILL was needed)" : " (SIGTERM)");
    }
    const std::size_t running = outcome.leftRunning.size();
    if (running > 0) {
        text += "; " + std::to_string(running) +
                (running == 1 ? " process of another user" : " processes of another user") +
                " could not be ended (pid";
        for (std::size_t each = 0; each < running; ++each) {
            text += each == 0 ? " " : ", ";
            text += std::to_string(outcome.leftRunning[each]);
        }
        text += running == 1 ? "), it runs on" : "), they run on";
    }
    return text;
}

ProgramRunner::Outcome PosixProgramRunner::run(const std::string& path,
                                               const std::vector<std::string>& argv,
                                               const std::string& outputPath,
                                               const RunLimit& limit) {
    Outcome outcome;
    // Once: from now on what a program leaves behind comes back to the host.
    static const bool subreaper = becomeSubreaper();
    (void)subreaper;
    // programs.log must be a file the output can go to, before anything runs.
    if (auto opened = appendToFile(outputPath, ""); !opened) {
        outcome.failure = outputPath + ": " + opened.fault().text();
        return outcome;
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        outcome.failure = std::strerror(errno);
        return outcome;
    }
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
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

    // The host's own children before the run are not the program's.
    const std::set<pid_t> kept = childrenNow();
    pid_t child = 0;
    int error = posix_spawn(&child, path.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeEnds[1]);
    if (error != 0) {
        close(pipeEnds[0]);
        outcome.failure = std::strerror(error);
        return outcome;
    }
    outcome.started = true;

    ProgramOutput output(outputPath, kProgramOutputCap, limit.eachLine);
    ChildOutput reading{pipeEnds[0], [&](std::string_view piece) { output.take(piece); }};
    ChildEnd end = waitForChild(child, limit, reading);
    // Whatever it left running ends with it, as a program past its limit.
    const LeftBehind left = endDescendants(kept, limit.killAfter);
    outcome.leftBehind = left.ended;
    outcome.leftBehindKilled = left.killed;
    outcome.leftRunning.assign(left.unendable.begin(), left.unendable.end());
    drainOutput(reading);
    if (reading.fd >= 0) {
        close(reading.fd);
    }
    output.finish();
    outcome.lastLine = output.lastLine();
    outcome.outputLeftOut = output.leftOut();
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

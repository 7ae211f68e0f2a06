// Prints how a door waits for a dial-out line while every one is held by
// another session: its CPU share (/proc/PID/schedstat) and wakeups a second
// (its context switches) over a window of the wait.  The door runs as a BBS
// runs it ("--door DOOR.SYS" on a pty for the caller) with one dial-out
// device, a pty behind a link; this program holds that line as another
// session would (the host's own line locks) until the window is over.  A
// measuring tool, not a test: it prints and asserts nothing.
//
// Usage: door_wait_figures BBS_HOST SCRIPT_MODULE [RUNS] [SECONDS]
//   (default 3 runs of a 15 s wait; the window leaves out its first and
//   last seconds)

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/process_usage.h"
#include "host/dropfiles/testing/sample_door_sys.h"
#include "host/lines/line_claim.h"
#include "tests/support/line_reads.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: door_wait_figures BBS_HOST SCRIPT_MODULE [RUNS] [SECONDS]\n");
        return 2;
    }
    const std::string host = argv[1];
    const std::string module = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 15;

    char pattern[] = "/tmp/door-wait-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path board = pattern;
    std::filesystem::create_directory(board / "locks");
    // The dial-out modem: a pty nobody answers on, behind a link.
    int modemMaster = -1;
    int modemSlave = -1;
    char modemName[256];
    if (::openpty(&modemMaster, &modemSlave, modemName, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    std::filesystem::create_symlink(modemName, board / "dialout");
    std::ofstream(board / "settings.ini")
        << "[bbs-host]\nDIALOUTPORT=1\nDIALOUTSPEED=2400\nDIALOUTDEVICE="
        << (board / "dialout").string() << "\nDIALOUTWAIT=" << seconds + 30 << "\n";
    std::ofstream(board / "script.txt") << "menu 7 zunkx 1 2400\nerrorlevel\n";
    std::ofstream(board / "DOOR.SYS")
        << bbshost::door::testing::joinDoorSys(bbshost::door::testing::sampleDoorSysLines());
    std::filesystem::copy_file(module, board / "scriptmod.so");
    const std::string locks = (board / "locks").string();
    ::setenv("ZUNKX_LOCK_DIR", locks.c_str(), 1);
    ::setenv("SBBSNODE", board.c_str(), 1);

    bbshost::SerialLineSettings lockSettings;
    lockSettings.lockDir = locks;
    lockSettings.self = ::getpid();

    int status = 0;
    for (int run = 1; run <= runs; ++run) {
        bbshost::PosixLineLocks otherSession(lockSettings);
        bbshost::ClaimAttempt held = otherSession.claim((board / "dialout").string());
        if (!held) {
            std::printf("run %d: cannot hold the line: %s\n", run, held.fault().message.c_str());
            status = 1;
            break;
        }
        int master = -1;
        pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            const std::string folder = board.string();
            const std::string drop = (board / "DOOR.SYS").string();
            ::execl(host.c_str(), host.c_str(), "--door", drop.c_str(), "--board", folder.c_str(),
                    "scriptmod", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0) {
            std::perror("forkpty");
            return 1;
        }
        if (test_support::readUntil(master, "waiting for one", 10).find("waiting for one") ==
            std::string::npos) {
            std::printf("run %d: the door never said it waits\n", run);
            status = 1;
        } else {
            bench::sleepNs(1'000'000'000);
            const bench::ProcessUsage before = bench::processUsage(pid);
            const std::int64_t start = bench::monotonicNs();
            bench::sleepNs((seconds - 2) * 1'000'000'000LL);
            const bench::ProcessUsage after = bench::processUsage(pid);
            const double wall = static_cast<double>(bench::monotonicNs() - start) / 1e9;
            std::printf("run %d: CPU %.4f%% of %.1f s waiting for a line, %.1f wakeups/s\n", run,
                        100.0 * static_cast<double>(after.cpuNs - before.cpuNs) / 1e9 / wall, wall,
                        static_cast<double>(after.switches - before.switches) / wall);
        }
        ::kill(pid, SIGTERM);  // the BBS ends the door
        int ended = 0;
        ::waitpid(pid, &ended, 0);
        ::close(master);
    }
    ::close(modemSlave);
    ::close(modemMaster);
    std::filesystem::remove_all(board);
    return status;
}

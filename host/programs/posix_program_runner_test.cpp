// The real runner on real programs: the time limit, SIGTERM then SIGKILL,
// output that ends without a line end, and no descriptor handed on but the
// standard three.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/process/termination_signals.h"
#include "host/programs/program_runner.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

using namespace std::chrono_literals;

RunLimit limitOf(std::chrono::milliseconds runFor, std::chrono::milliseconds killAfter) {
    RunLimit limit;
    limit.runFor = runFor;
    limit.killAfter = killAfter;
    return limit;
}

// run() uses argv[0] as the path as well, and posix_spawn does not search PATH, so the tests name
// programs in full.
class PosixRunner : public ::testing::Test {
  protected:
    ProgramRunner::Outcome run(const std::vector<std::string>& argv, RunLimit limit = {}) {
        return runner.run(argv[0], argv, folder.file("programs.log"), limit);
    }
    test_support::TempDir folder;
    PosixProgramRunner runner;
};

TEST_F(PosixRunner, AProgramWithinItsLimitGivesItsExitCode) {
    auto outcome = run({"/bin/sh", "-c", "echo hello; exit 3"}, limitOf(5000ms, 2000ms));
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(folder.read("programs.log"), "hello\n");
}

TEST_F(PosixRunner, AProgramPastItsLimitIsEndedWithSigterm) {
    auto outcome = run({"/bin/sleep", "3600"}, limitOf(100ms, 5000ms));
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.killed);
    EXPECT_EQ(outcome.exitCode, 128 + SIGTERM);
}

TEST_F(PosixRunner, AProgramThatIgnoresSigtermIsKilled) {
    // The ignored SIGTERM stays ignored across the exec.
    auto outcome =
        run({"/bin/sh", "-c", "trap '' TERM; exec /bin/sleep 3600"}, limitOf(200ms, 100ms));
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_TRUE(outcome.killed);
    EXPECT_EQ(outcome.exitCode, 128 + SIGKILL);
}

TEST_F(PosixRunner, OutputWithoutALastLineEndIsGivenOne) {
    // Earlier content makes the run start at a size above 0, as in a log already in use.
    folder.write("programs.log", "2026-12-25 06:03:46 run: /usr/bin/printf Done!\n");
    auto outcome = run({"/usr/bin/printf", "Done!"});
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_EQ(folder.read("programs.log"),
              "2026-12-25 06:03:46 run: /usr/bin/printf Done!\nDone!\n");
    // A program that printed nothing adds nothing.
    run({"/bin/true"});
    EXPECT_EQ(folder.read("programs.log"),
              "2026-12-25 06:03:46 run: /usr/bin/printf Done!\nDone!\n");
}

// Whether `pid` is still a process that has not ended.
bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' &&
           text[close + 2] != 'X';
}

// A program that leaves something running and exits 0: the leftover,
// however it hides, ends with the run, and its output does not keep the
// run open.  Each row's leftover hands its pid to the program, which
// writes it and exits.
struct Leftover {
    const char* what;
    const char* script;
    bool needsKill;
};

void PrintTo(const Leftover& c, std::ostream* out) {
    *out << c.what;
}

class LeftBehind : public PosixRunner, public ::testing::WithParamInterface<Leftover> {};

TEST_P(LeftBehind, EndsWithTheProgram) {
    auto outcome = run({"/bin/sh", "-c", GetParam().script}, limitOf(30000ms, 200ms));
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.leftBehind, 1);
    EXPECT_EQ(outcome.leftBehindKilled, GetParam().needsKill);
    const std::string log = folder.read("programs.log");
    const pid_t pid = static_cast<pid_t>(std::atol(log.c_str()));
    ASSERT_GT(pid, 0) << log;
    EXPECT_FALSE(alive(pid)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LeftBehind,
    ::testing::Values(
        // in the background, deaf to SIGTERM and SIGHUP (the measured case)
        Leftover{"background, deaf",
                 "{ (trap '' TERM HUP; sh -c 'echo $PPID'; exec sleep 300) & } | "
                 "{ read p; echo $p; }",
                 true},
        // in a session of its own
        Leftover{"setsid", "{ setsid sh -c 'echo $$; exec sleep 300' & } | { read p; echo $p; }",
                 false},
        // a plain background sleep, which SIGTERM ends
        Leftover{"background", "{ sh -c 'echo $$; exec sleep 300' & } | { read p; echo $p; }",
                 false}));

// This process without CAP_KILL in its effective set while it lives, as a
// host that is not root: a process of another user then cannot be
// signalled (EPERM), while the programs it starts as root still may
// change their user.  Back as it was at the end.
class WithoutKillCapability {
  public:
    WithoutKillCapability() {
        if (syscall(SYS_capget, &header_, before_) != 0) {
            return;
        }
        __user_cap_data_struct without[2] = {before_[0], before_[1]};
        without[CAP_TO_INDEX(CAP_KILL)].effective &= ~CAP_TO_MASK(CAP_KILL);
        dropped_ = syscall(SYS_capset, &header_, without) == 0;
    }
    ~WithoutKillCapability() {
        if (dropped_) {
            syscall(SYS_capset, &header_, before_);
        }
    }
    bool dropped() const { return dropped_; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct before_[2] = {};
    bool dropped_ = false;
};

// A program that leaves a process of another user behind (a setuid helper
// that changed its user): the runner says it could not end it and does not
// sit through the grace time for it; what it may end, it still ends.  The
// first line of the program's output is that process's pid.
struct OtherUsersLeftover {
    const char* what;
    const char* script;
    int ended;  // the host's own leftovers, ended with the program
};

void PrintTo(const OtherUsersLeftover& c, std::ostream* out) {
    *out << c.what;
}

class LeftBehindOfAnotherUser : public PosixRunner,
                                public ::testing::WithParamInterface<OtherUsersLeftover> {};

TEST_P(LeftBehindOfAnotherUser, IsNamedAndNotWaitedFor) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root: the leftover changes its user";
    }
    if (access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs /usr/bin/setpriv (util-linux)";
    }
    pid_t pid = 0;
    ProgramRunner::Outcome outcome;
    RunLimit limit;
    limit.runFor = 30000ms;
    limit.killAfter = 30000ms;
    std::chrono::steady_clock::duration took{};
    {
        WithoutKillCapability host;
        ASSERT_TRUE(host.dropped()) << "cannot drop CAP_KILL";
        const auto start = std::chrono::steady_clock::now();
        outcome = run({"/bin/sh", "-c", GetParam().script}, limit);
        took = std::chrono::steady_clock::now() - start;
        const std::string log = folder.read("programs.log");
        pid = static_cast<pid_t>(std::atol(log.c_str()));
    }
    ASSERT_GT(pid, 0) << folder.read("programs.log");
    const bool wasAlive = alive(pid);
    ::kill(pid, SIGKILL);  // with CAP_KILL again
    int status = 0;
    waitpid(pid, &status, 0);  // the host's child now, as subreaper
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(wasAlive) << "the other user's process was ended after all";
    EXPECT_EQ(outcome.leftRunning, std::vector<long>{pid});
    EXPECT_EQ(outcome.leftBehind, GetParam().ended);
    const std::string ownPart =
        GetParam().ended == 0 ? "" : "; it left 1 process running, ended with it (SIGTERM)";
    EXPECT_EQ(leftBehindText(outcome), ownPart +
                                           "; 1 process of another user could not be ended "
                                           "(pid " +
                                           std::to_string(pid) + "), it runs on");
    // Waiting out the grace time would take all of it.
    EXPECT_LT(took, limit.killAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LeftBehindOfAnotherUser,
    ::testing::Values(
        // nobody's sleep, alone; the pid is told once it runs as nobody, so
        // the program never ends before its leftover has changed its user
        OtherUsersLeftover{"another user's alone",
                           "{ setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh -c "
                           "'echo $$; exec /bin/sleep 300' </dev/null 2>&1 & } | "
                           "{ read p; echo $p; }",
                           0},
        // beside one of the host's own, which SIGTERM ends
        OtherUsersLeftover{"beside the host's own",
                           "{ setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh -c "
                           "'echo $$; exec /bin/sleep 300' </dev/null 2>&1 & } | "
                           "{ read p; echo $p; }; "
                           "/bin/sleep 300 </dev/null >/dev/null 2>&1 &",
                           1}));

// A termination signal for the host is passed on; a program deaf to it is
// killed after the grace time, also one run without a time limit (the
// dialer), so the host's own end is never held up for good.  The signal is
// sent until the run has ended, since it may come before the wait begins.
TEST_F(PosixRunner, AProgramDeafToTheHostsEndIsKilledAfterTheGraceTime) {
    installTerminationHandlers();
    std::atomic<bool> done{false};
    std::thread sender([&] {
        sigset_t mine;
        sigemptyset(&mine);
        sigaddset(&mine, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &mine, nullptr);  // it is for the waiting thread
        // Only once the program is deaf to it: its trap is set.
        while (!done) {
            if (folder.read("programs.log").find("deaf") != std::string::npos) {
                kill(getpid(), SIGTERM);
            }
            std::this_thread::sleep_for(5ms);
        }
    });
    auto outcome = run({"/bin/sh", "-c", "trap '' TERM; echo deaf; exec /bin/sleep 3600"},
                       limitOf(0ms, 200ms));
    done = true;
    sender.join();
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_TRUE(outcome.killed);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitCode, 128 + SIGKILL);
}

// A termination signal that came before the wait began (as one may while
// the program is being started) still reaches the program and ends the run:
// the wait looks at the note before it blocks, not only when woken.
TEST_F(PosixRunner, ATerminationSignalBeforeTheWaitIsPassedOn) {
    installTerminationHandlers();
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_EQ(pendingTerminationSignal(), SIGTERM);
    // Were the signal lost, the run would last an hour: this ends it after
    // 10 s, and the exit code then says so.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 1000 && !done; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        const std::string pid = folder.read("pid");
        if (!done && !pid.empty()) {
            kill(std::atoi(pid.c_str()), SIGKILL);
        }
    });
    auto outcome =
        run({"/bin/sh", "-c", "echo $$ > '" + folder.file("pid") + "'; exec /bin/sleep 3600"},
            limitOf(0ms, 5s));
    done = true;
    watchdog.join();
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_EQ(outcome.exitCode, 128 + SIGTERM) << "the signal did not reach the program";
    EXPECT_FALSE(outcome.killed);
}

TEST_F(PosixRunner, ProgramsLogThatIsNoFileRunsNothing) {
    ASSERT_EQ(::mkfifo(folder.file("programs.log").c_str(), 0600), 0);
    auto outcome = run({"/bin/true"});
    EXPECT_FALSE(outcome.started);
    EXPECT_NE(outcome.failure.find("not a regular file"), std::string::npos) << outcome.failure;
}

// A package starts its door holding descriptors of its own open (Mystic's
// listening socket and the caller's TCP socket): a program the door runs
// gets none of them, so none outlives the door in a program's leftover.
TEST_F(PosixRunner, AProgramGetsOnlyTheStandardDescriptors) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);  // inherited: no close-on-exec
    auto outcome = run({"/bin/sh", "-c", "ls /proc/self/fd/ > /dev/null; exec ls /proc/self/fd/"});
    close(pair[0]);
    close(pair[1]);
    ASSERT_TRUE(outcome.started) << outcome.failure;
    // ls's own: 0, 1, 2 and the folder it lists.
    EXPECT_EQ(folder.read("programs.log"), "0\n1\n2\n3\n");
}

// Each line reaches the watcher as it comes, while the program still runs:
// the program waits for the file the watcher makes on its first line.
TEST_F(PosixRunner, EachLineReachesItsWatcherWhileTheProgramRuns) {
    const std::string mark = folder.file("seen");
    std::vector<std::string> lines;
    RunLimit limit = limitOf(30000ms, 200ms);
    limit.eachLine = [&](const std::string& line) {
        lines.push_back(line);
        folder.write("seen", "");
    };
    auto outcome = run({"/bin/sh", "-c",
                        "echo 'TX : ATDT555'; i=0; while [ ! -e '" + mark +
                            "' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; "
                            "[ -e '" +
                            mark + "' ] && printf 'seen\\033[2J\\r\\n'"},
                       limit);
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut);
    // The second line only comes once the first was watched; made harmless.
    EXPECT_EQ(lines, (std::vector<std::string>{"TX : ATDT555", "seen?[2J"}));
}

}  // namespace
}  // namespace bbshost

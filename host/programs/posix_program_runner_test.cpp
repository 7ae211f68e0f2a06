// The real runner on real programs: the time limit, SIGTERM then SIGKILL,
// output that ends without a line end, and no descriptor handed on but the
// standard three.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "host/programs/program_runner.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

using namespace std::chrono_literals;

class PosixRunner : public ::testing::Test {
  protected:
    ProgramRunner::Outcome run(const std::vector<std::string>& argv, RunLimit limit = {}) {
        return runner.run(argv[0], argv, folder.file("programs.log"), limit);
    }
    test_support::TempDir folder;
    PosixProgramRunner runner;
};

TEST_F(PosixRunner, AProgramWithinItsLimitGivesItsExitCode) {
    auto outcome = run({"/bin/sh", "-c", "echo hello; exit 3"}, RunLimit{5000ms, 2000ms});
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(folder.read("programs.log"), "hello\n");
}

TEST_F(PosixRunner, AProgramPastItsLimitIsEndedWithSigterm) {
    auto outcome = run({"/bin/sleep", "3600"}, RunLimit{100ms, 5000ms});
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.killed);
    EXPECT_EQ(outcome.exitCode, 128 + SIGTERM);
}

TEST_F(PosixRunner, AProgramThatIgnoresSigtermIsKilled) {
    // The ignored SIGTERM stays ignored across the exec.
    auto outcome =
        run({"/bin/sh", "-c", "trap '' TERM; exec /bin/sleep 3600"}, RunLimit{200ms, 100ms});
    ASSERT_TRUE(outcome.started) << outcome.failure;
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_TRUE(outcome.killed);
    EXPECT_EQ(outcome.exitCode, 128 + SIGKILL);
}

TEST_F(PosixRunner, OutputWithoutALastLineEndIsGivenOne) {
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

}  // namespace
}  // namespace bbshost

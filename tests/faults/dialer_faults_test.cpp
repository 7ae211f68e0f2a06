// The real zunkx when its line fails under it: the modem's device vanishes
// mid-dial (modemsim closes the pty, or is killed outright), the device is
// locked by another live program, or is no terminal at all.  The dialer must
// end by its exit code within its own time-outs, use little CPU while the
// line is gone (a loop that retries a dead line spins at 100%), and send
// nothing on a line it could not claim.  No duration is asserted.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/modem_sim.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace faults {

using namespace test_support;
namespace {

// Generous: a dial of two attempts with 1 s reply time-outs needs ~15 s.
constexpr double kBound = 120;

std::vector<std::string> dialerArgs() {
    return {ZUNKX_PATH, "1", "2400", "5551234", "1", "ATZ", "ATE0V1X4H0", "ATDP", "OK", "2"};
}

enum class Vanish { kScriptedClose, kKilled };

class DeviceVanishes : public ::testing::TestWithParam<Vanish> {};

TEST_P(DeviceVanishes, DialFailsWithinItsTimeOutsWithoutSpinning) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    ModemSim modem;
    ASSERT_TRUE(modem.start(
        dir.path(), GetParam() == Vanish::kScriptedClose
                        ? std::vector<std::string>{"--close-on-dial"}
                        : std::vector<std::string>{"--dial-result", "", "--dial-delay-ms", "0"}))
        << modem.error();
    const pid_t dialer = startProgram(dialerArgs(), {"FOSSIL_PORT0=" + modem.link()},
                                      dir.file("stdout"), dir.file("stderr"));
    ASSERT_GT(dialer, 0);
    if (GetParam() == Vanish::kKilled) {
        // Gone as an unplugged adapter goes, once the dial is under way.
        modem.waitReceived("ATDP", 20);
        modem.kill();
    }
    const Ended ended = waitProgram(dialer, kBound);
    ASSERT_TRUE(ended.finished) << "zunkx did not end";
    EXPECT_EQ(ended.exitCode, 97) << readFile(dir.file("stderr"));
    // Waiting on a dead line must block, not retry at once: a spinning
    // dialer would use about as much CPU as wall time.
    EXPECT_LT(ended.cpuSeconds, 0.25 * ended.wallSeconds + 0.5)
        << "cpu " << ended.cpuSeconds << " s over " << ended.wallSeconds << " s";
    EXPECT_NE(readFile(dir.file("stdout")).find("TX : ATDP5551234\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, DeviceVanishes,
                         ::testing::Values(Vanish::kScriptedClose, Vanish::kKilled),
                         [](const auto& info) {
                             return info.param == Vanish::kScriptedClose ? "PtyClosed"
                                                                         : "ModemKilled";
                         });

// A line the dialer cannot claim: exit 96, the banner only, the line and
// the other program's lock left as they were.
TEST(UnclaimableLine, ALockOfAnotherLiveProgramIsLeftAloneAndNothingIsSent) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // Another program holds the line: a live process that is not our parent.
    const pid_t holder = startProgram({"/bin/sleep", "60"}, {}, "/dev/null", "/dev/null");
    ASSERT_GT(holder, 0);
    char lock[16];
    std::snprintf(lock, sizeof lock, "%10d\n", static_cast<int>(holder));
    writeFile(dir.file("LCK..null"), lock);
    const pid_t dialer =
        startProgram(dialerArgs(), {"FOSSIL_PORT0=/dev/null", "ZUNKX_LOCK_DIR=" + dir.path()},
                     dir.file("stdout"), dir.file("stderr"));
    const Ended ended = waitProgram(dialer, kBound);
    ::kill(holder, SIGKILL);
    waitProgram(holder, 10);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 96);
    EXPECT_EQ(readFile(dir.file("stdout")), "Ringcheck 1.00\n\n");
    EXPECT_EQ(readFile(dir.file("LCK..null")), lock);
    EXPECT_NE(readFile(dir.file("stderr")).find("in use by process " + std::to_string(holder)),
              std::string::npos)
        << readFile(dir.file("stderr"));
}

TEST(UnclaimableLine, ARegularFileIsNoLineAndIsNotWritten) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    writeFile(dir.file("not-a-tty"), "keep me\n");
    const pid_t dialer = startProgram(dialerArgs(), {"FOSSIL_PORT0=" + dir.file("not-a-tty")},
                                      dir.file("stdout"), dir.file("stderr"));
    const Ended ended = waitProgram(dialer, kBound);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 96);
    EXPECT_EQ(readFile(dir.file("stdout")), "Ringcheck 1.00\n\n");
    EXPECT_EQ(readFile(dir.file("not-a-tty")), "keep me\n");
    EXPECT_NE(readFile(dir.file("stderr")).find("not a terminal"), std::string::npos);
}

}  // namespace
}  // namespace faults

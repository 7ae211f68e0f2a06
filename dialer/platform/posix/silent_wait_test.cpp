// The dialer's own loops (reply line, pause) on the real driver and clock,
// over a real pty: a silent wait blocks once, until its time-out, instead of
// once a tick, and ends exactly when the loop above would have seen its
// deadline pass. Time is a fake that moves only when the platform waits.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "dialer/modem_dialogue.h"
#include "dialer/platform/posix/fake_time_source.h"
#include "dialer/platform/posix/posix_bios_clock.h"
#include "dialer/platform/posix/posix_fossil_driver.h"
#include "dialer/port/serial_port.h"
#include "dialer/port/tick_timer.h"
#include "dialer/testing/capturing_reply_notes.h"
#include "dialer/testing/capturing_trace_output.h"
#include "tests/support/pty_pair.h"

namespace zunkx {
namespace {

constexpr std::int64_t kSecond = kNanosPerSecond;
constexpr std::int64_t kTickNs = 54'925'494;  // 86400 s / 1573040, rounded

struct SilentCase {
    const char* name;
    std::int64_t wallStart;  // ns since midnight when the dialer starts
    std::int16_t timeoutSeconds;
};

class SilentWait : public ::testing::TestWithParam<SilentCase> {
  protected:
    SilentWait() : time(GetParam().wallStart) {}

    void SetUp() override {
        ASSERT_TRUE(pty.open(test_support::PtyPair::Keeper::kNone)) << pty.error();
        device = pty.device();
        PosixDriverSettings settings;
        settings.self = ::getpid();
        settings.getEnv = [this](const char* key) -> const char* {
            return std::string(key) == "FOSSIL_PORT0" ? device.c_str() : nullptr;
        };
        driver = std::make_unique<PosixFossilDriver>(ticks, diagnostics, settings);
        ASSERT_TRUE(serial.portInit(0));
        time.waits.clear();
        time.sleeps.clear();
    }
    void TearDown() override { driver.reset(); }

    test_support::PtyPair pty;
    std::string device;
    testing::FakeTimeSource time;
    TickSource ticks{time};
    PosixBiosClock clock{ticks};
    testing::CapturingDiagnostics diagnostics;
    std::unique_ptr<PosixFossilDriver> driver;
    // The driver is made in SetUp; the port layer reaches it through this.
    struct Forward : FossilDriver {
        explicit Forward(std::unique_ptr<PosixFossilDriver>& d) : driver(d) {}
        std::uint16_t call(const FossilRegisters& regs) override { return driver->call(regs); }
        std::unique_ptr<PosixFossilDriver>& driver;
    } forward{driver};
    TickTimer timer{clock};
    SerialPort serial{forward, timer};
    zunkx::testing::CapturingTraceOutput trace;
    zunkx::testing::CapturingReplyNotes notes;
    ModemDialogue dialogue{serial, timer, trace, notes};
};

TEST_P(SilentWait, AReplyLineWaitsOnceUntilItsTimeOut) {
    const std::int16_t seconds = GetParam().timeoutSeconds;
    const std::int64_t start = time.monotonicNs();
    char line[80];
    EXPECT_FALSE(dialogue.readModemLine(0, line, 79, seconds));
    // One wait in poll, not one a tick.
    EXPECT_EQ(time.waits.size(), 1u);
    EXPECT_TRUE(time.sleeps.empty());
    // It ends where the loop sees the deadline pass: the length in ticks,
    // plus at most the tick that was running and the one the deadline is.
    const std::int64_t lengthTicks = seconds * 10 * 182 / 100;
    const std::int64_t waited = time.monotonicNs() - start;
    EXPECT_GT(waited, lengthTicks * kTickNs);
    EXPECT_LE(waited, (lengthTicks + 2) * kTickNs);
}

TEST_P(SilentWait, AReplyArrivingMidWaitEndsItAtOnce) {
    const std::string reply = "CONNECT 2400\r";
    ASSERT_TRUE(pty.send(reply));
    // Bounded wait until the kernel has moved the bytes to the dialer's side.
    EXPECT_TRUE(pty.arrived(5));
    const std::int64_t start = time.monotonicNs();
    char line[80];
    ASSERT_TRUE(dialogue.readModemLine(0, line, 79, GetParam().timeoutSeconds));
    EXPECT_STREQ(line, "CONNECT 2400");
    EXPECT_EQ(time.monotonicNs(), start);
}

TEST_P(SilentWait, APauseSleepsOnce) {
    const std::int64_t start = time.monotonicNs();
    timer.pauseTenths(10);
    EXPECT_EQ(time.sleeps.size(), 1u);
    const std::int64_t waited = time.monotonicNs() - start;
    EXPECT_GT(waited, 18 * kTickNs);
    EXPECT_LE(waited, 20 * kTickNs);
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentWait,
                         ::testing::Values(
                             // the dialer's default reply wait at noon
                             SilentCase{"Noon15s", 43'200 * kSecond, 15},
                             // 2 s before midnight: the wait runs into the next day
                             SilentCase{"AcrossMidnight", kNanosPerDay - 2 * kSecond, 15},
                             // the longest time-out the dialogue takes
                             SilentCase{"Longest", 3'600 * kSecond, 3276}),
                         [](const ::testing::TestParamInfo<SilentCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace zunkx

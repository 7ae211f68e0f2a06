// The real driver on a real pty: the test holds the master and plays the
// modem. Time is a fake that moves only when the driver waits.

#include "dialer/platform/posix/posix_fossil_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialer/platform/posix/fake_time_source.h"
#include "dialer/platform/posix/line_error.h"
#include "dialer/platform/posix/serial_line.h"
#include "tests/support/line_reads.h"
#include "tests/support/pty_pair.h"
#include "tests/support/refused_lines.h"

namespace zunkx {
namespace {

using testing::CapturingDiagnostics;
using testing::FakeTimeSource;

constexpr int kBoundMs = 5000;  // generous bound for the kernel to move bytes

FossilRegisters regs(FossilFunction f, std::uint8_t al = 0, std::uint16_t port = 0) {
    FossilRegisters r;
    r.ah = static_cast<std::uint8_t>(f);
    r.al = al;
    r.dx = port;
    return r;
}

class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zunkx-driver-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // The test's own view of the line, for its termios and its input.
        ASSERT_TRUE(pty.open()) << pty.error();
        link = dir + "/modem";
        ASSERT_EQ(::symlink(pty.device().c_str(), link.c_str()), 0);
        env["FOSSIL_PORT0"] = link;
    }

    void TearDown() override {
        driver.reset();
        ::unlink(link.c_str());
        ::unlink((dir + "/file").c_str());
        ::rmdir(dir.c_str());
    }

    PosixFossilDriver& make() {
        PosixDriverSettings s;
        s.outputQueued = outputQueued;
        s.lockDir = dir;
        s.self = ::getpid();
        s.ancestors = ancestorsOf(s.self);
        s.getEnv = [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        driver = std::make_unique<PosixFossilDriver>(ticks, diagnostics, s);
        return *driver;
    }

    PosixFossilDriver& opened() {
        PosixFossilDriver& d = make();
        EXPECT_EQ(d.call(regs(FossilFunction::kInitialise)), kFossilSignature);
        return d;
    }

    // The modem sends `text`; returns once it is waiting at the DTE's end.
    void modemSends(const std::string& text) {
        ASSERT_TRUE(pty.send(text));
        ASSERT_TRUE(pty.arrived(kBoundMs / 1000.0));
    }

    // What the modem received, waiting up to the bound for `count` bytes.
    std::string modemReceives(std::size_t count) {
        return test_support::readCount(pty.master(), count, kBoundMs / 1000.0);
    }

    termios lineSettings() { return pty.settings(); }

    std::uint16_t write(PosixFossilDriver& d, const std::string& text) {
        FossilRegisters r = regs(FossilFunction::kWriteBlock);
        r.cx = static_cast<std::uint16_t>(text.size());
        r.buffer = reinterpret_cast<const std::uint8_t*>(text.data());
        return d.call(r);
    }

    std::string dir, link;
    test_support::PtyPair pty;
    std::map<std::string, std::string> env;
    FakeTimeSource time{43'200 * kNanosPerSecond};
    TickSource ticks{time};
    CapturingDiagnostics diagnostics;
    std::unique_ptr<PosixFossilDriver> driver;
    std::function<int(int, int*)> outputQueued;  // null: the real TIOCOUTQ
};

TEST_F(DriverTest, PortNamesComeFromTheEnvironmentOrTtyS) {
    PosixFossilDriver& d = make();
    EXPECT_EQ(d.deviceForPort(0), link);
    EXPECT_EQ(d.deviceForPort(3), "/dev/ttyS3");
}

// The first opening names the device and where it came from, so a failed
// dial's output tells the sysop which line it was; a refused one too.
TEST_F(DriverTest, OpeningNamesTheDeviceAndItsOrigin) {
    PosixFossilDriver& d = opened();
    EXPECT_EQ(d.call(regs(FossilFunction::kInitialise)), kFossilSignature);  // once only
    EXPECT_EQ(d.call(regs(FossilFunction::kInitialise, 0, 3)), 0u);          // /dev/ttyS3
    EXPECT_EQ(diagnostics.notes,
              (std::vector<std::string>{"FOSSIL port 0 is " + link + " (set by FOSSIL_PORT0)",
                                        "FOSSIL port 3 is /dev/ttyS3 (FOSSIL_PORT3 is not set)"}));
    EXPECT_EQ(d.deviceOrigin(3), "FOSSIL_PORT3 is not set");
    env["FOSSIL_PORT3"] = "";  // empty counts as unset
    EXPECT_EQ(d.deviceOrigin(3), "FOSSIL_PORT3 is not set");
}

TEST_F(DriverTest, InitialiseSetsRaw8N1WithoutHupcl) {
    // Start from a cooked line with HUPCL and parity, as a getty leaves it.
    termios t = lineSettings();
    t.c_lflag |= ICANON | ECHO;
    t.c_cflag |= HUPCL | PARENB;
    ASSERT_EQ(::tcsetattr(pty.keeper(), TCSANOW, &t), 0);
    opened();
    termios now = lineSettings();
    EXPECT_EQ(now.c_cflag & HUPCL, 0u);
    EXPECT_EQ(now.c_cflag & PARENB, 0u);
    EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(now.c_cflag & CLOCAL, 0u);
    EXPECT_NE(now.c_cflag & CREAD, 0u);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_TRUE(diagnostics.messages.empty());
    // A pty, even behind a symlink, is not locked: the lock folder holds
    // nothing but the link.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename(), "modem");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(DriverTest, InitialiseDiscardsWhatCameBeforeIt) {
    modemSends("OK\r\n");
    PosixFossilDriver& d = opened();
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), kNothingWaiting);
}

class DriverRefusal : public DriverTest,
                      public ::testing::WithParamInterface<test_support::RefusedLine> {};

TEST_P(DriverRefusal, AnswersZeroWithOneClearLineAndSendsNothing) {
    const test_support::RefusedLine& c = GetParam();
    const std::string device = test_support::prepareRefusedLine(c, dir, dir);
    env["FOSSIL_PORT0"] = device;
    PosixFossilDriver& d = make();
    EXPECT_EQ(d.call(regs(FossilFunction::kInitialise)), 0u);
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0].rfind(device + c.message, 0), 0u) << diagnostics.messages[0];
    // Refused, the port takes no other call.
    EXPECT_EQ(write(d, "ATZ\r"), 0u);
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), kNothingWaiting);
    if (c.lock != nullptr) {
        // Someone else's lock stays.
        std::ifstream in(dir + "/LCK..null");
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, c.lock);
        ::unlink((dir + "/LCK..null").c_str());
    } else {
        EXPECT_NE(::access((dir + "/LCK..null").c_str(), F_OK), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverRefusal, ::testing::ValuesIn(test_support::refusedLines()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, LockedMessageNamesTheLockFile) {
    std::ofstream(dir + "/LCK..null") << "         1\n";
    env["FOSSIL_PORT0"] = "/dev/null";
    make().call(regs(FossilFunction::kInitialise));
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0],
              "/dev/null: in use by process 1 (lock " + dir + "/LCK..null)");
    ::unlink((dir + "/LCK..null").c_str());
}

TEST_F(DriverTest, NegativePortIsRefused) {
    EXPECT_EQ(make().call(regs(FossilFunction::kInitialise, 0, 0xFFFF)), 0u);
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0], "FOSSIL port -1: no such FOSSIL port");
}

// A pty forces CS8 and no parity whatever is asked, so only the speed and
// the stop bits can be seen here.
struct SpeedCase {
    std::uint8_t al;
    speed_t speed;
    bool twoStops;
};

class DriverSpeed : public DriverTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(DriverSpeed, SetsSpeedAndFormat) {
    const SpeedCase& c = GetParam();
    PosixFossilDriver& d = opened();
    d.call(regs(FossilFunction::kSetSpeed, c.al));
    termios t = lineSettings();
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_EQ(t.c_cflag & HUPCL, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, DriverSpeed,
                         ::testing::Values(SpeedCase{0x43, B300, false},    // 300 8N1
                                           SpeedCase{0x83, B1200, false},   // 1200 8N1
                                           SpeedCase{0xA3, B2400, false},   // 2400 8N1
                                           SpeedCase{0xC3, B4800, false},   // 4800 8N1
                                           SpeedCase{0xE3, B9600, false},   // 9600 8N1
                                           SpeedCase{0x03, B19200, false},  // 19200 8N1
                                           SpeedCase{0x23, B38400, false},  // 38400 8N1
                                           SpeedCase{0x67, B600, true}));   // 600 8N2

TEST_F(DriverTest, DtrFallsBackToB0AndBackToTheSetSpeed) {
    PosixFossilDriver& d = opened();
    d.call(regs(FossilFunction::kSetSpeed, 0xA3));
    d.call(regs(FossilFunction::kSetDtr, 0));
    termios low = lineSettings();
    EXPECT_EQ(cfgetospeed(&low), static_cast<speed_t>(B0));
    d.call(regs(FossilFunction::kSetDtr, 1));
    termios high = lineSettings();
    EXPECT_EQ(cfgetospeed(&high), static_cast<speed_t>(B2400));
    EXPECT_TRUE(diagnostics.messages.empty());
}

TEST_F(DriverTest, RaisingDtrDiscardsWhatTheModemSaidMeanwhile) {
    PosixFossilDriver& d = opened();
    d.call(regs(FossilFunction::kSetDtr, 0));
    // Said while DTR was low, one byte of it already peeked.
    modemSends("NO CARRIER\r\nOK\r\n");
    ASSERT_EQ(d.call(regs(FossilFunction::kPeek)), 0x004Eu);
    d.call(regs(FossilFunction::kSetDtr, 1));
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), kNothingWaiting);
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), kNothingWaiting);
}

TEST_F(DriverTest, FirstWriteAfterARiseWaitsTillTheModemIsQuiet) {
    PosixFossilDriver& d = opened();
    d.call(regs(FossilFunction::kSetDtr, 0));
    d.call(regs(FossilFunction::kSetDtr, 1));
    const std::int64_t rise = time.monotonicNs();
    // The modem's answer to the rise comes late, after any short settle.
    time.advance(300'000'000);
    modemSends("OK\r\n");
    time.waits.clear();
    EXPECT_EQ(write(d, "ATZ\r"), 4u);
    EXPECT_EQ(modemReceives(4), "ATZ\r");
    // It waited for quiet (at least as long as the settle after the rise)
    // before the command went, and that late "OK" is gone.
    ASSERT_FALSE(time.waits.empty());
    EXPECT_GE(time.monotonicNs() - rise, PosixDriverSettings{}.settleNs);
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), kNothingWaiting);
    // The reply to the command is kept, and the next write does not wait.
    modemSends("OK\r");
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), 0x004Fu);
    time.waits.clear();
    EXPECT_EQ(write(d, "AT\r"), 3u);
    EXPECT_TRUE(time.waits.empty());
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), 0x004Bu);
}

TEST_F(DriverTest, QuietWaitAfterARiseIsBounded) {
    PosixFossilDriver& d = opened();
    d.call(regs(FossilFunction::kSetDtr, 1));
    // A modem that never stops talking: a byte comes every 50 ms.
    int chatter = 0;
    time.beforeWait = [&] {
        ASSERT_EQ(::write(pty.master(), "x", 1), 1);
        time.advance(50'000'000);
        ++chatter;
    };
    const std::int64_t start = time.monotonicNs();
    EXPECT_EQ(write(d, "ATZ\r"), 4u);
    time.beforeWait = nullptr;
    const std::int64_t bound = PosixDriverSettings{}.settleBoundNs;
    EXPECT_GE(time.monotonicNs() - start, bound);
    EXPECT_LE(time.monotonicNs() - start, bound + 50'000'000);
    EXPECT_GT(chatter, 10);
    EXPECT_EQ(modemReceives(4), "ATZ\r");
}

// How each ending gives the line back, from the settings mgetty leaves:
// flow control, hang-up on close, carrier watched, cooked input.
struct EndingCase {
    const char* name;
    PosixFossilDriver::Ending ending;
    bool hupcl;  // HUPCL after the end
};

class DriverEnding : public DriverTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DriverEnding, GivesTheLineBackAsFoundApartFromTheSpeed) {
    termios t = lineSettings();
    t.c_cflag |= CRTSCTS | HUPCL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    t.c_lflag |= ICANON | ECHO;
    t.c_iflag |= ICRNL;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    ASSERT_EQ(::tcsetattr(pty.keeper(), TCSANOW, &t), 0);
    const termios found = lineSettings();
    PosixFossilDriver& d = opened();
    d.call(regs(FossilFunction::kSetSpeed, 0xA3));
    d.call(regs(FossilFunction::kSetDtr, 0));
    d.call(regs(FossilFunction::kSetDtr, 1));
    d.closePorts(GetParam().ending);
    termios after = lineSettings();
    EXPECT_EQ(after.c_cflag & CRTSCTS, found.c_cflag & CRTSCTS);
    EXPECT_EQ(after.c_cflag & CLOCAL, 0u);
    EXPECT_EQ((after.c_cflag & HUPCL) != 0, GetParam().hupcl);
    EXPECT_EQ(after.c_cflag & ~static_cast<tcflag_t>(HUPCL | CBAUD),
              found.c_cflag & ~static_cast<tcflag_t>(HUPCL | CBAUD));
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_oflag, found.c_oflag);
    // The modem talks at the speed the dialer set.
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
    EXPECT_EQ(cfgetispeed(&after), static_cast<speed_t>(B2400));
}

INSTANTIATE_TEST_SUITE_P(Table, DriverEnding,
                         ::testing::Values(
                             // Exit 0: the call stays up even if this close is the line's last.
                             EndingCase{"CallUp", PosixFossilDriver::Ending::kCallUp, false},
                             // Any other exit: no call to keep, the line is as found.
                             EndingCase{"CallDown", PosixFossilDriver::Ending::kCallDown, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, LockedRateHoldsWhateverSpeedIsAsked) {
    env["FOSSIL_PORT0"] = link + "@115200";
    PosixFossilDriver& d = make();
    EXPECT_EQ(d.deviceForPort(0), link);
    ASSERT_EQ(d.call(regs(FossilFunction::kInitialise)), kFossilSignature);
    termios t = lineSettings();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    // 2400 8N2 asked: the format is taken, the rate is not.
    d.call(regs(FossilFunction::kSetSpeed, 0xA7));
    t = lineSettings();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B115200));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    // DTR raised the POSIX way comes back at the locked rate.
    d.call(regs(FossilFunction::kSetDtr, 0));
    d.call(regs(FossilFunction::kSetDtr, 1));
    t = lineSettings();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_TRUE(diagnostics.messages.empty());
}

// FOSSIL_PORT0 values and the device they name (the rest is the rate).
struct PortNameCase {
    const char* value;
    const char* device;
};

class DriverPortName : public DriverTest, public ::testing::WithParamInterface<PortNameCase> {};

TEST_P(DriverPortName, SplitsOffOnlyARate) {
    env["FOSSIL_PORT0"] = GetParam().value;
    EXPECT_EQ(make().deviceForPort(0), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Table, DriverPortName,
                         ::testing::Values(PortNameCase{"/dev/ttyUSB0@115200", "/dev/ttyUSB0"},
                                           // no digits after the "@": part of the name
                                           PortNameCase{"/dev/line@home", "/dev/line@home"},
                                           PortNameCase{"/dev/ttyUSB0@", "/dev/ttyUSB0@"},
                                           PortNameCase{"/dev/ttyS1", "/dev/ttyS1"}));

TEST_F(DriverTest, UnknownLockedRateIsRefusedUntouched) {
    const termios before = lineSettings();
    env["FOSSIL_PORT0"] = link + "@12345";
    EXPECT_EQ(make().call(regs(FossilFunction::kInitialise)), 0u);
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0],
              link + ": cannot lock the rate at 12345 bps: no such line speed");
    termios after = lineSettings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST_F(DriverTest, DestroyingTheDriverLeavesTheLineUp) {
    termios t = lineSettings();
    t.c_cflag |= HUPCL;
    ASSERT_EQ(::tcsetattr(pty.keeper(), TCSANOW, &t), 0);
    PosixFossilDriver& d = opened();
    d.call(regs(FossilFunction::kSetSpeed, 0xA3));
    d.call(regs(FossilFunction::kSetDtr, 0));
    d.call(regs(FossilFunction::kSetDtr, 1));
    driver.reset();
    // No earlier settings come back on close: HUPCL stays clear and DTR up.
    termios after = lineSettings();
    EXPECT_EQ(after.c_cflag & HUPCL, 0u);
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
}

TEST_F(DriverTest, PeekLeavesTheByteAndReceiveTakesIt) {
    PosixFossilDriver& d = opened();
    modemSends("OK");
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), 0x004Fu);
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), 0x004Fu);
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), 0x004Fu);
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), 0x004Bu);
    // A reply in a second piece.
    modemSends("\r");
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), 0x000Du);
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), 0x000Du);
}

TEST_F(DriverTest, ByteFFIsACharacterNotNothing) {
    PosixFossilDriver& d = opened();
    modemSends("\xFF\xFF");
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), 0x00FFu);
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), 0x00FFu);
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), 0x00FFu);
}

TEST_F(DriverTest, EmptyPeekWaitsForTheNextTickBoundary) {
    PosixFossilDriver& d = opened();
    std::int64_t boundary = ticks.nextBoundaryNs();
    time.waits.clear();
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), kNothingWaiting);
    ASSERT_EQ(time.waits.size(), 1u);
    EXPECT_EQ(time.waits[0], boundary);
    // The next peek waits for the boundary after that one.
    std::int64_t next = ticks.nextBoundaryNs();
    EXPECT_GT(next, boundary);
    d.call(regs(FossilFunction::kPeek));
    EXPECT_EQ(time.waits.back(), next);
}

TEST_F(DriverTest, ReceiveWithNothingIsBounded) {
    PosixFossilDriver& d = opened();
    std::int64_t start = time.monotonicNs();
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), kNothingWaiting);
    EXPECT_EQ(time.monotonicNs() - start, PosixDriverSettings{}.receiveBoundNs);
}

TEST_F(DriverTest, HungUpLineIsNothingWaitingAndNeverSpins) {
    PosixFossilDriver& d = opened();
    pty.closeMaster();
    pty.closeKeeper();
    for (int i = 0; i < 5; ++i) {
        std::int64_t before = time.monotonicNs();
        std::int64_t boundary = ticks.nextBoundaryNs();
        EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), kNothingWaiting);
        // Every call on the dead line waits out the rest of its tick.
        EXPECT_EQ(time.monotonicNs(), boundary);
        EXPECT_GT(time.monotonicNs(), before);
    }
    EXPECT_EQ(d.call(regs(FossilFunction::kReceiveWait)), kNothingWaiting);
    // Writes are dropped, as a UART drops them with no modem, and said once.
    EXPECT_EQ(write(d, "ATZ\r"), 4u);
    EXPECT_EQ(write(d, "\r"), 1u);
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_NE(diagnostics.messages[0].find("output dropped"), std::string::npos);
}

TEST_F(DriverTest, WriteReachesTheModem) {
    PosixFossilDriver& d = opened();
    EXPECT_EQ(write(d, "ATZ\r"), 4u);
    EXPECT_EQ(modemReceives(4), "ATZ\r");
    EXPECT_EQ(write(d, ""), 0u);
}

TEST_F(DriverTest, FullLineTakesPartThenNothingAndWaitsForRoom) {
    PosixFossilDriver& d = opened();
    std::string block(60000, 'x');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>('a' + i % 26);
    }
    std::size_t taken = 0;
    std::uint16_t ax = 0;
    int calls = 0;
    // The modem reads nothing, so the pty fills: partial, then 0.
    do {
        ax = write(d, block.substr(taken));
        taken += ax;
        ++calls;
    } while (ax != 0 && calls < 100);
    ASSERT_EQ(ax, 0u);
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, block.size());
    ASSERT_FALSE(time.waits.empty());  // it waited for room, up to a tick
    EXPECT_EQ(modemReceives(taken), block.substr(0, taken));
}

TEST_F(DriverTest, FlushOutputReturnsOnceSent) {
    PosixFossilDriver& d = opened();
    write(d, "AT\r");
    EXPECT_EQ(d.call(regs(FossilFunction::kFlushOutput)), 0u);
    EXPECT_EQ(modemReceives(3), "AT\r");
}

TEST_F(DriverTest, FlushOutputWaitsTickByTickUntilTheQueueIsEmpty) {
    int left = 3;  // three readings with bytes queued, then none
    outputQueued = [&left](int, int* count) {
        *count = left > 0 ? 10 : 0;
        --left;
        return 0;
    };
    PosixFossilDriver& d = opened();
    time.sleeps.clear();
    std::int64_t start = time.monotonicNs();
    d.call(regs(FossilFunction::kFlushOutput));
    EXPECT_EQ(time.sleeps.size(), 3u);
    EXPECT_LT(time.monotonicNs() - start, PosixDriverSettings{}.drainBoundNs);
    EXPECT_TRUE(diagnostics.messages.empty());
}

TEST_F(DriverTest, FlushOutputOfALineThatNeverSendsEndsAtItsBound) {
    outputQueued = [](int, int* count) {
        *count = 10;
        return 0;
    };
    PosixFossilDriver& d = opened();
    time.sleeps.clear();
    std::int64_t start = time.monotonicNs();
    d.call(regs(FossilFunction::kFlushOutput));
    EXPECT_EQ(time.monotonicNs() - start, PosixDriverSettings{}.drainBoundNs);
    // Once a tick, not a spin: 3 s hold about 55 ticks.
    EXPECT_GE(time.sleeps.size(), 54u);
    EXPECT_LE(time.sleeps.size(), 56u);
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0], link + ": output not sent after 3 s; going on");
    // Said once, however often it happens.
    d.call(regs(FossilFunction::kFlushOutput));
    EXPECT_EQ(diagnostics.messages.size(), 1u);
}

TEST_F(DriverTest, CallsOnAPortNotOpenedDoNothingAndNeverSpin) {
    PosixFossilDriver& d = make();
    std::int64_t boundary = ticks.nextBoundaryNs();
    EXPECT_EQ(d.call(regs(FossilFunction::kPeek)), kNothingWaiting);
    EXPECT_EQ(time.monotonicNs(), boundary);
    EXPECT_EQ(write(d, "AT\r"), 0u);
    EXPECT_EQ(d.call(regs(FossilFunction::kSetDtr, 0)), 0u);
    termios t = lineSettings();
    EXPECT_NE(cfgetospeed(&t), static_cast<speed_t>(B0));
}

TEST(ProcessDriverSettings, LockFolderIsVarLockUnlessZunkxLockDirNamesOne) {
    ASSERT_EQ(::unsetenv("ZUNKX_LOCK_DIR"), 0);
    EXPECT_EQ(processDriverSettings().lockDir, "/var/lock");
    ASSERT_EQ(::setenv("ZUNKX_LOCK_DIR", "/tmp/locks", 1), 0);
    PosixDriverSettings s = processDriverSettings();
    EXPECT_EQ(s.lockDir, "/tmp/locks");
    EXPECT_EQ(s.self, ::getpid());
    EXPECT_EQ(s.ancestors, ancestorsOf(::getpid()));
    ASSERT_EQ(::unsetenv("ZUNKX_LOCK_DIR"), 0);
}

// Termios that tcsetattr may leave behind after taking only part of what
// was asked: each must be refused as not raw 8N1.
struct TermiosCase {
    tcflag_t termios::*field;
    tcflag_t set;    // bits turned on
    tcflag_t clear;  // bits turned off
};

class NotRaw8N1 : public ::testing::TestWithParam<TermiosCase> {};

termios raw8N1() {
    termios t{};
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD | CS8;
    return t;
}

TEST(Raw8N1, IsWhatSetRawAsksFor) {
    EXPECT_TRUE(serial_line::isRaw8N1(raw8N1()));
}

TEST_P(NotRaw8N1, IsRefused) {
    termios t = raw8N1();
    t.*GetParam().field |= GetParam().set;
    t.*GetParam().field &= ~GetParam().clear;
    EXPECT_FALSE(serial_line::isRaw8N1(t));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotRaw8N1,
    ::testing::Values(TermiosCase{&termios::c_cflag, HUPCL, 0},    // close would hang up
                      TermiosCase{&termios::c_cflag, PARENB, 0},   // parity
                      TermiosCase{&termios::c_cflag, CSTOPB, 0},   // two stop bits
                      TermiosCase{&termios::c_cflag, CS7, CS8},    // seven data bits
                      TermiosCase{&termios::c_cflag, CRTSCTS, 0},  // CTS could stall output
                      TermiosCase{&termios::c_cflag, 0, CLOCAL},   // waits for carrier
                      TermiosCase{&termios::c_cflag, 0, CREAD},    // receives nothing
                      TermiosCase{&termios::c_lflag, ICANON, 0},   // line editing
                      TermiosCase{&termios::c_lflag, ECHO, 0},     // echo back to the modem
                      TermiosCase{&termios::c_iflag, IXON, 0},     // XOFF could stall output
                      TermiosCase{&termios::c_iflag, ICRNL, 0},    // CR would become LF
                      TermiosCase{&termios::c_oflag, OPOST, 0}));  // output rewritten

struct MessageCase {
    LineError error;
    int sysErrno;
    const char* group;
    const char* message;  // after "/dev/ttyUSB0: "
};

class FailureMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FailureMessage, SaysWhatToChange) {
    LineFailure f;
    f.error = GetParam().error;
    f.sysErrno = GetParam().sysErrno;
    f.deviceGroup = GetParam().group;
    f.lockPath = "/var/lock/LCK..ttyUSB0";
    f.lockDir = "/var/lock";
    EXPECT_EQ(lineFailureMessage("/dev/ttyUSB0", f, "zunkx"),
              std::string("/dev/ttyUSB0: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureMessage,
    ::testing::Values(
        // The user may not open the device: name the group that may.
        MessageCase{LineError::kOpenFailed, EACCES, "dialout",
                    "Permission denied (zunkx needs read and write access: add its user to "
                    "group dialout)"},
        // Other open failures are told as they are.
        MessageCase{LineError::kOpenFailed, EBUSY, "dialout", "Device or resource busy"},
        // The lock folder is not writable, or a lock in it not readable.
        MessageCase{LineError::kLockFailed, EACCES, "",
                    "cannot lock /var/lock/LCK..ttyUSB0: Permission denied (zunkx's user must "
                    "be able to write the lock folder and read the locks in it; ZUNKX_LOCK_DIR "
                    "names another)"},
        // The lock folder is missing.
        MessageCase{LineError::kLockFolderMissing, ENOENT, "",
                    "cannot lock: the lock folder /var/lock does not exist (create it, or name "
                    "another in ZUNKX_LOCK_DIR)"},
        // The lock folder may not be written.
        MessageCase{LineError::kLockFolderUnwritable, EACCES, "",
                    "cannot lock: the lock folder /var/lock is not writable: Permission denied "
                    "(zunkx's user must be able to write it, or ZUNKX_LOCK_DIR names another)"},
        // Any other failure to make the lock is told as it is.
        MessageCase{LineError::kLockFailed, EEXIST, "",
                    "cannot lock /var/lock/LCK..ttyUSB0: File exists"}));

}  // namespace
}  // namespace zunkx

// The real zunkx calling another modem of the exchange: the BBS's line held
// open as the host holds it, the called line by a DTE that sets its modem
// up. The dialer connects only when the far modem answers, and the call it
// leaves up carries the far side's bytes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "tests/support/fast_clock.h"
#include "tests/support/line_reads.h"
#include "tests/support/modem_sim.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Ended;
using test_support::readFile;
using test_support::withFastClock;

constexpr double kRunBound = 60;  // the longest case waits out one 3 s dial

struct ExchangeDial {
    const char* name;
    std::string number;  // dialled by zunkx on the BBS's modem
    const char* delay;   // DELAY: the rings and the handshake (3 s at 2400) must fit
    bool farAnswers;     // the far DTE set ATS0=1
    int exitCode;
    const char* lastTrace;  // the trace's last line
    bool farRang;           // the far modem rang
};

void PrintTo(const ExchangeDial& c, std::ostream* os) {
    *os << c.name;
}

// Opens a line at 2400 bps, as a DTE would.
int openLine(const std::string& link) {
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    if (fd >= 0 && ::tcgetattr(fd, &t) == 0) {
        ::cfsetispeed(&t, B2400);
        ::cfsetospeed(&t, B2400);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

class ZunkxThroughTheExchange : public ::testing::TestWithParam<ExchangeDial> {};

TEST_P(ZunkxThroughTheExchange, ConnectsOnlyWhenTheFarModemAnswers) {
    const ExchangeDial& c = GetParam();
    test_support::TempDir dir;
    test_support::ModemSim exchange;
    ASSERT_TRUE(
        exchange.startExchange(dir.path(), {{"5550100", "bbs"}, {"5550101", "far", {"--no-echo"}}},
                               withFastClock({"--ring-ms", "500", "--no-answer-ms", "20000"})))
        << exchange.error();
    const int host = openLine(exchange.link("bbs"));  // the host holds its line
    const int far = openLine(exchange.link("far"));
    ASSERT_GE(host, 0);
    ASSERT_GE(far, 0);
    if (c.farAnswers) {
        ASSERT_EQ(::write(far, "ATS0=1\r", 7), 7);
        ASSERT_NE(test_support::readUntil(far, "OK", 10).find("OK"), std::string::npos);
    }
    const Ended run =
        test_support::runProgram({test_support::fastDialerPath(), "1", "2400", c.number, c.delay,
                                  "ATZ", "ATE0V1X4H0", "ATDT", "OK", "1"},
                                 {"FOSSIL_PORT0=" + exchange.link("bbs"),
                                  "ZUNKX_LOCK_DIR=" + dir.path(), test_support::kFastDialer},
                                 dir.file("stdout"), dir.file("stderr"), kRunBound);
    ASSERT_TRUE(run.finished) << "zunkx did not end";
    EXPECT_EQ(run.exitCode, c.exitCode) << readFile(dir.file("stderr"));
    const std::string trace = readFile(dir.file("stdout"));
    EXPECT_EQ(trace.substr(trace.rfind("\n", trace.size() - 2) + 1),
              std::string(c.lastTrace) + "\n")
        << trace;
    // A dial that failed ran out of time, and says so where the modem's
    // words go.
    if (c.exitCode == 97) {
        EXPECT_NE(readFile(dir.file("stderr"))
                      .find("zunkx: no CONNECT within " + std::string(c.delay) + " s\n"),
                  std::string::npos)
            << readFile(dir.file("stderr"));
    }
    // Whatever rang, the ringing is over once zunkx has ended. A call it
    // made reaches the far side's CONNECT, which may come a moment after
    // the dialer's own on a busy machine: waited for, within the bound.
    const std::string farSaw = c.exitCode == 0 ? test_support::readUntil(far, "CONNECT 2400", 10)
                                               : test_support::readFor(far, 0.5);
    EXPECT_EQ(farSaw.find("\r\nRING\r\n") == 0, c.farRang) << farSaw;
    EXPECT_EQ(farSaw.find("CONNECT 2400") != std::string::npos, c.exitCode == 0) << farSaw;
    EXPECT_EQ(test_support::readFor(far, 1.5), "");
    if (c.exitCode == 0) {
        // The call the dialer left up carries the far side's bytes to the host.
        ASSERT_EQ(::write(far, "hello", 5), 5);
        EXPECT_NE(test_support::readUntil(host, "hello", 10).find("hello"), std::string::npos);
    }
    ::close(far);
    ::close(host);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZunkxThroughTheExchange,
    ::testing::Values(
        // The far modem answers after its first ring: both sides connect.
        ExchangeDial{"FarModemAnswers", "555-0101", "10", true, 0, "RX : CONNECT", true},
        // Its own number is busy: the dial fails and the dialer hangs up.
        ExchangeDial{"OwnNumberIsBusy", "555-0100", "3", true, 97, "TX : ATDT555-0100\r", false},
        // Nobody answers the ringing: the dial's time-out, then the hang-up
        // stops the ringing.
        ExchangeDial{"NobodyAnswers", "555-0101", "3", false, 97, "TX : ATDT555-0101\r", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The real `modemsim --exchange` on its ptys, driven by DTEs as programs
// drive a serial line: open, write, read, output speed B0 for DTR, close,
// and a DTE that watches the carrier as its controlling terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/line_reads.h"
#include "tests/support/modem_sim.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

constexpr double kBound = 10;  // seconds for any one reply

// The exchange with a BBS modem (5550100) and a caller's modem (5550101),
// with a short handshake unless a test keeps the default.
class ExchangePty : public ::testing::Test {
  protected:
    // The BBS modem's events once they hold `text`, or as they stand after
    // five seconds: the simulator logs an event after it has acted on it.
    std::string eventsOnceThere(const std::string& text) const {
        std::string events;
        const auto start = std::chrono::steady_clock::now();
        while ((events = exchange.events("bbs")).find(text) == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            ::usleep(20'000);
        }
        return events;
    }

    // A DTE in a child of its own, holding the BBS modem's line as its
    // controlling terminal with CLOCAL clear and auto-answer on, while the
    // caller dials in and drops DTR.  The child's exit status is
    // `listen(line, hungUp)`, `hungUp` set by a SIGHUP; `status` gets the
    // child's wait status.
    using Listen = int (*)(int line, volatile sig_atomic_t& hungUp);
    void runWatchingDte(int caller, Listen listen, int& status) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static volatile sig_atomic_t hungUp = 0;
            ::signal(SIGHUP, [](int) { hungUp = 1; });
            ::setsid();
            const int line = ::open(bbsLink.c_str(), O_RDWR);  // becomes the controlling tty
            termios t{};
            ::tcgetattr(line, &t);
            ::cfsetospeed(&t, B2400);
            t.c_cflag &= ~CLOCAL;
            ::tcsetattr(line, TCSANOW, &t);
            const bool set = put(line, "ATS0=1\r") && expect(line, "OK");
            // A failed write shows: the parent then reads nothing.
            [[maybe_unused]] const ssize_t told = ::write(ready[1], set ? "r" : "-", 1);
            ::_exit(listen(line, hungUp));
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(c, 'r') << "the modem did not take ATS0=1";
        ASSERT_TRUE(put(caller, "ATDT5550100\r"));
        ASSERT_TRUE(expect(caller, "CONNECT"));
        ASSERT_NO_FATAL_FAILURE(setDtr(caller, false));
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }

    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        std::vector<std::string> options = timing;
        options.insert(options.end(), handshake.begin(), handshake.end());
        // The caller's line by a device name of its own, as a terminal
        // program is given one; its logs stay beside the BBS modem's.
        ASSERT_TRUE(exchange.startExchange(
            dir.path(),
            {{"5550100", "bbs", bbsOptions}, {"555-0101", "caller", {}, dir.file("ttyCaller")}},
            options))
            << exchange.error();
        bbsLink = exchange.link("bbs");
        callerLink = exchange.link("caller");
        ASSERT_EQ(callerLink, dir.file("ttyCaller"));
    }
    void TearDown() override {
        for (int fd : fds) {
            ::close(fd);
        }
        const test_support::Ended ended = exchange.stop();
        EXPECT_TRUE(ended.finished);
        EXPECT_EQ(ended.exitCode, 0);
    }

    // Opens a line at 2400 bps, as the dialer and a terminal program set it.
    int openLine(const std::string& link) {
        const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            fds.push_back(fd);
            setDtr(fd, true);
        }
        return fd;
    }
    static bool put(int fd, const std::string& text) {
        return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Reads from `fd` until `text` has arrived; what came is kept in `seen`.
    static bool expect(int fd, const std::string& text, std::string* seen = nullptr) {
        const std::string got = test_support::readUntil(fd, text, kBound);
        if (seen != nullptr) {
            *seen = got;
        }
        return got.find(text) != std::string::npos;
    }
    // DTR as programs set it on a pty: output speed B0, then the speed back.
    static void setDtr(int fd, bool raised) {
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::cfsetospeed(&t, raised ? B2400 : B0);
        ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
    }
    // The caller dials the BBS, which answers after its first ring.
    void call(int bbs, int caller) {
        ASSERT_TRUE(put(caller, "ATDT555-0100\r"));
        ASSERT_TRUE(expect(bbs, "RING"));
        ASSERT_TRUE(put(bbs, "ATA\r"));
        ASSERT_TRUE(expect(bbs, "CONNECT 2400"));
        ASSERT_TRUE(expect(caller, "CONNECT 2400"));
    }

    std::vector<std::string> timing = {"--ring-ms", "300", "--no-answer-ms", "1500"};
    std::vector<std::string> handshake = {"--handshake-ms", "300"};
    std::vector<std::string> bbsOptions;  // the BBS modem's own options
    TempDir dir;
    test_support::ModemSim exchange;
    std::string bbsLink, callerLink;
    std::vector<int> fds;
};

TEST_F(ExchangePty, ACallCarriesBytesBothWaysUntilDtrDrops) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_GE(bbs, 0);
    ASSERT_GE(caller, 0);
    ASSERT_TRUE(put(bbs, "ATQ0V1H0\r"));  // mgetty's first command
    ASSERT_TRUE(expect(bbs, "OK"));
    ASSERT_NO_FATAL_FAILURE(call(bbs, caller));
    ASSERT_TRUE(put(caller, "hello BBS"));
    ASSERT_TRUE(expect(bbs, "hello BBS"));
    ASSERT_TRUE(put(bbs, "hello caller"));
    ASSERT_TRUE(expect(caller, "hello caller"));
    ASSERT_NO_FATAL_FAILURE(setDtr(bbs, false));
    EXPECT_TRUE(expect(caller, "NO CARRIER"));
    ASSERT_NO_FATAL_FAILURE(setDtr(bbs, true));
    ASSERT_TRUE(put(bbs, "AT\r"));
    EXPECT_TRUE(expect(bbs, "OK"));
    // Only the commands reached the BBS modem's command mode, no data.
    EXPECT_EQ(exchange.commands("bbs"), "ATQ0V1H0\rATA\rAT\r");
    const std::string events = exchange.events("bbs");
    EXPECT_NE(events.find("ring\nhandshake 300 ms\nconnect 2400 with 5550101\n"), std::string::npos)
        << events;
    EXPECT_NE(events.find("dtr low\non hook\n"), std::string::npos) << events;
}

// A host's last words, written right before it drops DTR, are data of the
// call: they reach the caller, and the modem never takes them as commands.
TEST_F(ExchangePty, WhatWasWrittenBeforeTheDtrDropStillGoesToTheFarSide) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_NO_FATAL_FAILURE(call(bbs, caller));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(put(bbs, "Goodbye for now " + std::to_string(i) + "\r\n"));
    }
    ASSERT_NO_FATAL_FAILURE(setDtr(bbs, false));
    std::string seen;
    ASSERT_TRUE(expect(caller, "NO CARRIER", &seen));
    EXPECT_NE(seen.find("Goodbye for now 19\r\n\r\nNO CARRIER"), std::string::npos) << seen;
    EXPECT_EQ(exchange.commands("bbs"), "ATA\r");
}

TEST_F(ExchangePty, ClosingTheDeviceEndsTheCall) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_NO_FATAL_FAILURE(call(bbs, caller));
    ::close(bbs);
    fds.erase(fds.begin());
    EXPECT_TRUE(expect(caller, "NO CARRIER"));
    const std::string events = eventsOnceThere("closed\n");
    EXPECT_NE(events.find("closed\non hook\n"), std::string::npos) << events;
}

TEST_F(ExchangePty, EscapeAndAthHangUp) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_NO_FATAL_FAILURE(call(bbs, caller));
    ::usleep(1'200'000);  // the guard time before the escape is part of it
    ASSERT_TRUE(put(caller, "+++"));
    ASSERT_TRUE(expect(caller, "OK"));
    ASSERT_TRUE(put(caller, "ATH\r"));
    ASSERT_TRUE(expect(caller, "OK"));
    EXPECT_TRUE(expect(bbs, "NO CARRIER"));
}

TEST_F(ExchangePty, AutoAnswerBusyAndNoAnswer) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_TRUE(put(bbs, "ATS0=2\r"));
    ASSERT_TRUE(expect(bbs, "OK"));
    ASSERT_TRUE(put(caller, "ATDT5550100\r"));
    std::string seen;
    ASSERT_TRUE(expect(bbs, "CONNECT 2400", &seen));
    EXPECT_EQ(seen, "\r\nRING\r\n\r\nRING\r\n\r\nCONNECT 2400\r\n");
    ASSERT_TRUE(expect(caller, "CONNECT 2400"));
    ASSERT_NO_FATAL_FAILURE(setDtr(caller, false));
    ASSERT_TRUE(expect(bbs, "NO CARRIER"));
    ASSERT_NO_FATAL_FAILURE(setDtr(caller, true));
    ASSERT_TRUE(put(caller, "ATDT5550101\r"));  // its own number
    EXPECT_TRUE(expect(caller, "BUSY"));
    ASSERT_TRUE(put(caller, "ATDT5559999\r"));  // nobody's
    EXPECT_TRUE(expect(caller, "NO ANSWER"));
}

// A DTE holding the line as its controlling terminal, CLOCAL clear, is hung
// up when the far side drops the call: it gets SIGHUP.
TEST_F(ExchangePty, LostCarrierSendsSighupToADteThatWatchesIt) {
    const int caller = openLine(callerLink);
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(runWatchingDte(
        caller,
        [](int, volatile sig_atomic_t& hungUp) {
            for (int i = 0; i < 200 && !hungUp; ++i) {
                ::usleep(50'000);
            }
            return hungUp ? 0 : 1;
        },
        status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no SIGHUP came";
    // The line is logged after the signal, which may end the DTE first.
    const std::string events = eventsOnceThere("carrier lost, SIGHUP sent");
    EXPECT_NE(events.find("carrier lost, SIGHUP sent"), std::string::npos) << events;
}

// With --keep-clocal the BBS modem's line ignores the carrier as a port left
// with CLOCAL set does: a DTE that watches it is sent no SIGHUP, and hears
// of the loss only by "NO CARRIER".
class ExchangePtyKeepingClocal : public ExchangePty {
  protected:
    ExchangePtyKeepingClocal() { bbsOptions = {"--keep-clocal"}; }
};

TEST_F(ExchangePtyKeepingClocal, LostCarrierIsOnlyNoCarrier) {
    const int caller = openLine(callerLink);
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(runWatchingDte(
        caller,
        [](int line, volatile sig_atomic_t& hungUp) {
            // The exchange signals before it writes the words, so a SIGHUP
            // would have come by the time they arrive.
            const bool heard = expect(line, "CONNECT") && expect(line, "NO CARRIER");
            return !heard ? 2 : hungUp ? 1 : 0;
        },
        status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "no NO CARRIER came";
    EXPECT_NE(WEXITSTATUS(status), 1) << "SIGHUP came though CLOCAL is kept";
    const std::string events = eventsOnceThere("carrier lost, CLOCAL kept: no SIGHUP");
    EXPECT_NE(events.find("carrier lost, CLOCAL kept: no SIGHUP"), std::string::npos) << events;
}

// The program's own handshake, by speed: 3 s at 2400 bps.
class ExchangePtyDefaultHandshake : public ExchangePty {
  protected:
    ExchangePtyDefaultHandshake() { handshake.clear(); }
    // The caller dials, the BBS answers: the handshake begins.
    void answer(int bbs, int caller) {
        ASSERT_TRUE(put(caller, "ATDT555-0100\r"));
        ASSERT_TRUE(expect(bbs, "RING"));
        ASSERT_TRUE(put(bbs, "ATA\r"));
    }
};

TEST_F(ExchangePtyDefaultHandshake, IsOnAndBySpeed) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_NO_FATAL_FAILURE(answer(bbs, caller));
    EXPECT_TRUE(expect(bbs, "CONNECT 2400"));
    EXPECT_TRUE(expect(caller, "CONNECT 2400"));
    const std::string events = exchange.events("bbs");
    EXPECT_NE(events.find("ring\nhandshake 3000 ms\nconnect 2400 with 5550101\n"),
              std::string::npos)
        << events;
}

// The dialer gives up during the handshake (its DELAY ran out): the BBS's
// modem, still waiting for its CONNECT, gets NO CARRIER instead and takes
// commands again.
TEST_F(ExchangePtyDefaultHandshake, AHangUpInItGivesTheFarSideNoCarrier) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_NO_FATAL_FAILURE(answer(bbs, caller));
    ASSERT_NO_FATAL_FAILURE(setDtr(caller, false));
    std::string seen;
    ASSERT_TRUE(expect(bbs, "NO CARRIER", &seen));
    EXPECT_EQ(seen, "ATA\r\r\nNO CARRIER\r\n");  // the echo, then no CONNECT
    ASSERT_TRUE(put(bbs, "AT\r"));
    EXPECT_TRUE(expect(bbs, "OK"));
    const std::string events = exchange.events("bbs");
    EXPECT_NE(events.find("handshake 3000 ms\nno carrier\n"), std::string::npos) << events;
    EXPECT_EQ(events.find("connect"), std::string::npos) << events;
    EXPECT_EQ(events.find("carrier lost"), std::string::npos) << events;
}

// The program's own timings, on a clock ten times fast: 30 s without an
// answer and two rings of 2 s fit the bound of one reply; what the modems
// tell stays in the modems' time.
class ExchangePtyFastClock : public ExchangePty {
  protected:
    ExchangePtyFastClock() {
        timing = {"--time-scale", "10"};
        handshake.clear();
    }
};

TEST_F(ExchangePtyFastClock, RunsEveryTimingFastAndTellsItInModemTime) {
    const int bbs = openLine(bbsLink);
    const int caller = openLine(callerLink);
    ASSERT_TRUE(put(caller, "ATDT5559999\r"));  // nobody's: 30 s of modem time
    EXPECT_TRUE(expect(caller, "NO ANSWER"));
    ASSERT_TRUE(put(bbs, "ATS0=2\r"));
    ASSERT_TRUE(expect(bbs, "OK"));
    ASSERT_TRUE(put(caller, "ATDT5550100\r"));
    std::string seen;
    ASSERT_TRUE(expect(bbs, "CONNECT 2400", &seen));
    EXPECT_EQ(seen, "\r\nRING\r\n\r\nRING\r\n\r\nCONNECT 2400\r\n");
    EXPECT_TRUE(expect(caller, "CONNECT 2400"));
    const std::string events = exchange.events("bbs");
    EXPECT_NE(events.find("ring\nring\nhandshake 3000 ms\nconnect 2400 with 5550101\n"),
              std::string::npos)
        << events;
}

}  // namespace

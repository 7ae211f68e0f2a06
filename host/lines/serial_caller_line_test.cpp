// The host's modem line on a real pty: the test holds the master and plays
// the modem, and opens the line a second time where it plays the dialer.

#include "host/lines/serial_caller_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/process/termination_signals.h"
#include "tests/support/line_reads.h"
#include "tests/support/pty_pair.h"
#include "tests/support/refused_lines.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

constexpr int kBoundMs = 5000;  // generous bound for the kernel to move bytes

class SerialLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The modem's side keeps the line open, as modemsim does, so the
        // master sees no hang-up when the host closes it.
        ASSERT_TRUE(pty.open()) << pty.error();
        device = pty.device();
        settings.lockDir = locks.path();
        settings.self = ::getpid();
        settings.dtrDropMillis = 300;
    }
    void TearDown() override { line.reset(); }

    void open() {
        auto opened = SerialCallerLine::open(device, settings);
        ASSERT_TRUE(opened) << opened.fault().message;
        line = std::move(opened).value();
    }
    termios lineSettings() const { return pty.settings(); }
    void setLine(const std::function<void(termios&)>& change) { ASSERT_TRUE(pty.change(change)); }
    void modemSends(const std::string& text) { ASSERT_TRUE(pty.send(text)); }
    // What reached the modem, waiting up to the bound for `count` bytes.
    std::string modemReceives(std::size_t count) {
        return test_support::readCount(pty.master(), count, kBoundMs / 1000.0);
    }

    test_support::TempDir locks;
    SerialLineSettings settings;
    test_support::PtyPair pty;
    std::string device;
    std::unique_ptr<SerialCallerLine> line;
};

// mgetty leaves the line cooked, with flow control, hang-up on close and
// carrier watched: raw 8N1 comes on top, the rest stays, and all of it is
// given back at the end.
TEST_F(SerialLineTest, RawAtItsSpeedKeepingFlowControlAndCarrier) {
    setLine([](termios& t) {
        t.c_lflag |= ICANON | ECHO | ISIG;
        t.c_iflag |= ICRNL | IXON;
        t.c_oflag |= OPOST;
        t.c_cflag |= CRTSCTS | HUPCL | CSTOPB;
        t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
        cfsetispeed(&t, B2400);
        cfsetospeed(&t, B2400);
    });
    const termios found = lineSettings();
    open();
    termios raw = lineSettings();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(raw.c_cflag & (CSTOPB | PARENB), 0u);
    EXPECT_EQ(raw.c_cflag & (CRTSCTS | HUPCL | CLOCAL), found.c_cflag & (CRTSCTS | HUPCL | CLOCAL));
    EXPECT_EQ(cfgetospeed(&raw), static_cast<speed_t>(B2400));
    EXPECT_EQ(line->bitRate(), 2400);
    EXPECT_EQ(line->device(), device);
    line->restore();
    termios back = lineSettings();
    // Echo stays off (SerialLineEnding below); the rest is as found.
    EXPECT_EQ(back.c_lflag, found.c_lflag & ~static_cast<tcflag_t>(ECHO | ECHONL));
    EXPECT_EQ(back.c_iflag, found.c_iflag);
    EXPECT_EQ(back.c_cflag, found.c_cflag);
}

// A line already open (the dialer's line after a call-back) is taken over
// as it is: raw, no lock of its own, closed at the end.
TEST_F(SerialLineTest, AdoptedDescriptorIsServedAndClosed) {
    setLine([](termios& t) { t.c_lflag |= ICANON | ECHO; });
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    auto adopted = SerialCallerLine::adopt(fd, device, settings);
    ASSERT_TRUE(adopted) << adopted.fault().message;
    line = std::move(adopted).value();
    EXPECT_EQ(lineSettings().c_lflag & (ICANON | ECHO), 0u);
    modemSends("k");
    EXPECT_EQ(line->read(kBoundMs).byte, 'k');
    EXPECT_TRUE(line->write("ok"));
    EXPECT_EQ(modemReceives(2), "ok");
    line.reset();
    EXPECT_NE(lineSettings().c_lflag & ICANON, 0u) << "settings given back";
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
    auto notATerminal = SerialCallerLine::adopt(::open("/dev/null", O_RDWR), "/dev/null", settings);
    ASSERT_FALSE(notATerminal);
    EXPECT_EQ(notATerminal.fault().message, "/dev/null: not a terminal");
}

TEST_F(SerialLineTest, BytesGoBothWaysUntranslated) {
    open();
    modemSends("a\r\xFF");
    EXPECT_EQ(line->read(kBoundMs).byte, 'a');
    EXPECT_EQ(line->read(kBoundMs).byte, '\r');
    EXPECT_EQ(line->read(kBoundMs).byte, 0xFF);
    EXPECT_EQ(line->read(10).status, CallerLine::ReadStatus::kTimeout);
    EXPECT_TRUE(line->write("Hello\r\n"));
    EXPECT_EQ(modemReceives(7), "Hello\r\n");
}

// The dialer's run as it looks from the line: it sets its own raw mode
// without flow control, with CLOCAL and no HUPCL, at another speed, and the
// modem says things the caller never typed.
TEST_F(SerialLineTest, TakenBackAsLentWithTheModemsChatterDropped) {
    setLine([](termios& t) {
        t.c_cflag |= CRTSCTS | HUPCL;
        t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    });
    // Quiet for long enough that a loaded machine still sends the late
    // chatter within it.
    settings.quietMillis = 1000;
    settings.drainBoundMillis = 5000;
    open();
    const termios lent = lineSettings();
    modemSends("typed before");
    line->lendToProgram();
    setLine([](termios& t) {
        t.c_cflag |= CLOCAL;
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
        t.c_iflag |= IXON;
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
    });
    modemSends("ATZ\r\r\nOK\r\nCONNECT 9600\r\n");
    // More of it just after the program ended, while the host takes the
    // line back.
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        modemSends("\r\nNO CARRIER\r\n");
    });
    line->takeBackFromProgram();
    late.join();
    termios back = lineSettings();
    EXPECT_EQ(back.c_cflag & (CRTSCTS | HUPCL | CLOCAL), lent.c_cflag & (CRTSCTS | HUPCL | CLOCAL));
    EXPECT_EQ(back.c_iflag, lent.c_iflag);
    EXPECT_EQ(back.c_lflag, lent.c_lflag);
    // The modem talks at the speed the dialer set.
    EXPECT_EQ(cfgetospeed(&back), static_cast<speed_t>(B9600));
    // None of the chatter is a key; the caller's next key is.
    EXPECT_EQ(line->read(50).status, CallerLine::ReadStatus::kTimeout);
    modemSends("7");
    CallerLine::ReadResult key = line->read(kBoundMs);
    EXPECT_EQ(key.status, CallerLine::ReadStatus::kByte);
    EXPECT_EQ(key.byte, '7');
}

TEST_F(SerialLineTest, ModemThatNeverFallsSilentIsDrainedWithinTheBound) {
    settings.drainBoundMillis = 300;
    open();
    line->lendToProgram();
    std::atomic<bool> talking{true};
    std::thread chatter([&] {
        while (talking) {
            // A failed write only leaves out one byte of the chatter.
            [[maybe_unused]] const ssize_t written = ::write(pty.master(), "x", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    line->takeBackFromProgram();
    const auto took = std::chrono::steady_clock::now() - start;
    talking = false;
    chatter.join();
    EXPECT_LT(took, std::chrono::milliseconds(2000));
}

// A hang-up by the program (SIGHUP) while the line is lent must not end
// the session; once taken back, SIGHUP is a loss of carrier again. Run in a
// child: a termination signal stays noted for the rest of the process.
TEST_F(SerialLineTest, HangUpSignalIsIgnoredWhileLentAndCarrierLossAfter) {
    open();
    pid_t child = ::fork();
    if (child == 0) {
        installTerminationHandlers();
        line->lendToProgram();
        ::raise(SIGHUP);
        line->takeBackFromProgram();
        if (pendingTerminationSignal() != 0) {
            ::_exit(1);
        }
        ::raise(SIGHUP);
        ::_exit(line->read(kBoundMs).status == CallerLine::ReadStatus::kGone ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialLineTest, ModemGoneIsCallerGone) {
    open();
    pty.closeKeeper();
    pty.closeMaster();
    EXPECT_EQ(line->read(kBoundMs).status, CallerLine::ReadStatus::kGone);
    EXPECT_EQ(line->read(kBoundMs).status, CallerLine::ReadStatus::kGone);
    EXPECT_FALSE(line->write("anyone?"));
}

// On a pty DTR falls as output speed B0, which the modem's side sees. The
// line ignores the carrier meanwhile (CLOCAL), so that the carrier the
// hang-up drops sends this session no SIGHUP.
TEST_F(SerialLineTest, HangUpDropsDtrForItsTimeThenTheCallerIsGone) {
    setLine([](termios& t) {
        cfsetispeed(&t, B2400);
        cfsetospeed(&t, B2400);
        t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    });
    open();
    std::atomic<bool> sawB0{false};
    std::atomic<bool> watchedCarrierAtB0{false};
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            termios t{};
            if (::tcgetattr(pty.master(), &t) == 0 && cfgetospeed(&t) == B0) {
                sawB0 = true;
                if ((t.c_cflag & CLOCAL) == 0) {
                    watchedCarrierAtB0 = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    line->hangUp();
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    watch.join();
    EXPECT_TRUE(sawB0);
    EXPECT_FALSE(watchedCarrierAtB0);
    EXPECT_GE(took, std::chrono::milliseconds(settings.dtrDropMillis));
    termios after = lineSettings();
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
    modemSends("x");
    EXPECT_EQ(line->read(100).status, CallerLine::ReadStatus::kGone);
    EXPECT_FALSE(line->write("late"));
}

// A line by a name under /dev, as iaxmodem makes (/dev/ttyIAX0), is locked
// by that name: while the host talks on it the UUCP lock is ours; while a
// program runs it is free. (A pty takes no flock, as in the dialer.)
TEST_F(SerialLineTest, LockIsHeldExceptWhileAProgramRuns) {
    const std::string link = "/dev/ttyRingcheck" + std::to_string(::getpid());
    if (::symlink(device.c_str(), link.c_str()) != 0) {
        GTEST_SKIP() << "cannot make " << link << " (needs root): " << std::strerror(errno);
    }
    const std::string lockFile = locks.file("LCK..ttyRingcheck" + std::to_string(::getpid()));
    device = link;
    open();
    EXPECT_EQ(std::atol(test_support::readFile(lockFile).c_str()), ::getpid());
    line->lendToProgram();
    EXPECT_NE(::access(lockFile.c_str(), F_OK), 0);
    line->takeBackFromProgram();
    EXPECT_EQ(std::atol(test_support::readFile(lockFile).c_str()), ::getpid());
    line.reset();
    EXPECT_NE(::access(lockFile.c_str(), F_OK), 0) << "no lock is left behind";
    ::unlink(link.c_str());
}

// However a session on the line ends, what the modem says after it (its
// late "NO CARRIER", say) is never echoed back into it, where it would be
// taken as a command, and nothing it said before is left for the line's
// next holder (the keeper plays that one: a shell between mgetty and the
// host, or mgetty again).
enum class Ending {
    kEnded,      // the session ended: carrier lost, idle caller, a signal
    kHungUp,     // the host hung up first
    kWhileLent,  // it ended while a program had the line
    kCrashed,    // the crash handler put the settings back
};

struct EndingCase {
    const char* name;
    Ending ending;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class SerialLineEnding : public SerialLineTest, public ::testing::WithParamInterface<EndingCase> {
  protected:
    void end(Ending ending) {
        switch (ending) {
            case Ending::kEnded:
                line.reset();
                break;
            case Ending::kHungUp:
                line->hangUp();
                line.reset();
                break;
            case Ending::kWhileLent:
                line->lendToProgram();
                line.reset();
                break;
            case Ending::kCrashed: {
                const pid_t child = ::fork();
                if (child == 0) {
                    const rlimit noCore{0, 0};
                    ::setrlimit(RLIMIT_CORE, &noCore);
                    installTerminationHandlers();
                    ::abort();
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
                break;  // this process's copy of the line stays open, unrestored
            }
        }
    }
};

TEST_P(SerialLineEnding, LeavesNothingTheModemSaysEchoedOrWaiting) {
    // As mgetty hands it over: cooked, with echo.
    setLine([](termios& t) {
        t.c_lflag |= ICANON | ECHO | ECHONL | ISIG;
        t.c_iflag |= ICRNL;
        t.c_oflag |= OPOST;
    });
    open();
    modemSends("RING\r\n");
    ASSERT_TRUE(pty.arrived(kBoundMs / 1000.0));
    end(GetParam().ending);
    const termios after = lineSettings();
    EXPECT_EQ(after.c_lflag & (ECHO | ECHONL), 0u) << "echo stays off";
    EXPECT_EQ(after.c_lflag & (ICANON | ISIG), static_cast<tcflag_t>(ICANON | ISIG))
        << "the rest as found";
    modemSends("\r\nNO CARRIER\r\n");
    const std::string heard =
        test_support::readUntil(pty.keeper(), "NO CARRIER", kBoundMs / 1000.0);
    EXPECT_NE(heard.find("NO CARRIER"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("RING"), std::string::npos) << "what came before is discarded";
    // An echo reaches the modem before anything the next holder writes.
    ASSERT_EQ(::write(pty.keeper(), "#", 1), 1);
    EXPECT_EQ(test_support::readUntil(pty.master(), "#", kBoundMs / 1000.0), "#");
}

INSTANTIATE_TEST_SUITE_P(Ways, SerialLineEnding,
                         ::testing::Values(
                             // Carrier lost, an idle caller, a signal: the line object ends.
                             EndingCase{"SessionEnded", Ending::kEnded},
                             // The host's own hang-up (DTR dropped) before the end.
                             EndingCase{"HostHungUp", Ending::kHungUp},
                             // The session ended while the dialer had the line.
                             EndingCase{"EndedWhileLent", Ending::kWhileLent},
                             // The host died of a crash signal.
                             EndingCase{"Crashed", Ending::kCrashed}),
                         [](const auto& info) { return std::string(info.param.name); });

class SerialLineRefusal : public SerialLineTest,
                          public ::testing::WithParamInterface<test_support::RefusedLine> {};

TEST_P(SerialLineRefusal, GivesOneLineNamingTheDevice) {
    const test_support::RefusedLine& c = GetParam();
    const std::string path = test_support::prepareRefusedLine(c, locks.path(), locks.path());
    auto refused = SerialCallerLine::open(path, settings);
    ASSERT_FALSE(refused);
    const SerialLineError& error = refused.fault();
    EXPECT_EQ(error.message.rfind(path + c.message, 0), 0u) << error.message;
    EXPECT_EQ(error.message.find('\n'), std::string::npos);
    if (c.lock != nullptr) {
        EXPECT_EQ(locks.read("LCK..null"), c.lock) << "someone else's lock stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SerialLineRefusal,
                         ::testing::ValuesIn(test_support::refusedLines()),
                         [](const auto& info) { return std::string(info.param.name); });

// What the modem sends, piece by piece, and what the line makes of it.
struct ModemEndCase {
    const char* name;
    std::vector<std::string> pieces;  // sent one at a time, the line read between
    std::string keys;                 // the caller's keys the line gave
};

class SerialLineModemEnd : public SerialLineTest,
                           public ::testing::WithParamInterface<ModemEndCase> {};

// On a line that cannot show the carrier (a pty has no DCD), the modem's own
// "NO CARRIER" is the caller gone, in whatever pieces it comes: the keys
// before it count, and nothing more is written to the modem.
TEST_P(SerialLineModemEnd, NoCarrierIsTheCallerGoneAndNothingMoreIsSent) {
    const ModemEndCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open());
    std::string keys;
    CallerLine::ReadResult r{};
    for (const std::string& piece : c.pieces) {
        modemSends(piece);
        // Read what the piece makes readable; a held start waits for more.
        while ((r = line->read(30)).status == CallerLine::ReadStatus::kByte) {
            keys.push_back(static_cast<char>(r.byte));
        }
        if (r.status == CallerLine::ReadStatus::kGone) {
            break;
        }
    }
    while (r.status == CallerLine::ReadStatus::kTimeout) {
        r = line->read(kBoundMs);
        if (r.status == CallerLine::ReadStatus::kByte) {
            keys.push_back(static_cast<char>(r.byte));
        }
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(r.status, CallerLine::ReadStatus::kGone);
    EXPECT_STREQ(line->goneReason(), "the modem said NO CARRIER");
    EXPECT_FALSE(line->write("That code is not right."));
    EXPECT_EQ(test_support::readFor(pty.master(), 0.2), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SerialLineModemEnd,
    ::testing::Values(
        // The result line whole, as a modem sends it.
        ModemEndCase{"Whole", {"\r\nNO CARRIER\r\n"}, ""},
        // Part of a code typed, then the hang-up in the same read.
        ModemEndCase{"AfterKeys", {"12\r\nNO CARRIER\r\n"}, "12"},
        // The words split across reads, held while they may still come.
        ModemEndCase{"Split", {"34", "\r\nNO CAR", "RIER\r\n"}, "34"},
        // A key a read.
        ModemEndCase{
            "ByteByByte", {"\r", "\n", "N", "O", " ", "C", "A", "R", "R", "I", "E", "R"}, ""}),
    [](const ::testing::TestParamInfo<ModemEndCase>& info) {
        return std::string(info.param.name);
    });

// A start of the words that nothing follows is the caller's after the gap.
TEST_F(SerialLineTest, AHeldStartIsTheCallersWhenNothingFollows) {
    ASSERT_NO_FATAL_FAILURE(open());
    modemSends("\rN");
    CallerLine::ReadResult r = line->read(kBoundMs);
    ASSERT_EQ(r.status, CallerLine::ReadStatus::kByte);
    EXPECT_EQ(r.byte, '\r');
    r = line->read(kBoundMs);
    ASSERT_EQ(r.status, CallerLine::ReadStatus::kByte);
    EXPECT_EQ(r.byte, 'N');
    EXPECT_TRUE(line->write("ok"));
    EXPECT_EQ(modemReceives(2), "ok");
}

// The host's lines drop DTR at their last close, however the host ends.
TEST_F(SerialLineTest, HupclIsSetWhileTheHostHoldsTheLine) {
    setLine([](termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(HUPCL); });
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_NE(lineSettings().c_cflag & HUPCL, 0u);
}

}  // namespace
}  // namespace bbshost

// The whole call-back, as a caller sees it: bbs-host runs zunk.so on a pty,
// the real zunkx dials the simulated modem, and the test plays the caller,
// reading the code off the screen and typing it.  One test per ending.
//
// Waits are bounded and generous; no duration is asserted.  The endings the
// caller sees run the dialer and the modem on the real clock, as a caller
// would meet them; the dialer's failures run on the fast clock.  Every test works
// in its own temporary folder with its own modem, so they run in parallel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/support/demo_board.h"
#include "tests/support/fast_clock.h"
#include "tests/support/modem_sim.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace test_support;

constexpr double kStep = 30;  // a screen text
constexpr double kDial = 90;  // the whole dialer run

class Callback : public ::testing::Test {
  protected:
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "---- screen ----\n"
                      << session.transcript() << "\n---- bbs.log ----\n"
                      << log() << "---- programs.log ----\n"
                      << board.read("programs.log");
        }
    }

    void setUserKey(const std::string& key, const std::string& value) {
        board.setUserKey(key, value);
    }
    std::string userRecord() { return board.callerRecord(); }
    std::string log() { return board.read("bbs.log"); }
    std::string messages() { return board.read("messages.txt"); }

    // Starts the modem (unless `modemOptions` is nullptr) and bbs-host.
    void startCall(const std::vector<std::string>* modemOptions = &noOptions,
                   const std::string& module = "zunk", const std::string& speed = "2400",
                   const std::string& device = "") {
        const std::string link = board.dir().file("modem");
        if (modemOptions != nullptr) {
            ASSERT_TRUE(modem.start(board.dir().path(),
                                    fastClock ? withFastClock(*modemOptions) : *modemOptions))
                << modem.error();
        }
        std::vector<std::string> env = {"FOSSIL_PORT0=" + (device.empty() ? link : device)};
        if (fastClock) {
            env.push_back(kFastDialer);
            board.useFastDialer();
        }
        ASSERT_TRUE(session.start(board.hostCommand(module, speed), env)) << session.error();
    }
    void answer(const std::string& text, const std::string& key) {
        ASSERT_TRUE(session.expect(text, kStep)) << "never shown: " << text;
        ASSERT_TRUE(session.send(key));
    }
    // Consent, number 1, the code read off the screen, the key after it.
    int upToTheDialer() { return test_support::playUpToTheDialer(session, kStep).value_or(-1); }
    int exitStatus() {
        const Ended ended = session.wait(kDial);
        EXPECT_TRUE(ended.finished) << "bbs-host did not end";
        return ended.exitCode;
    }

    static inline const std::vector<std::string> noOptions{};
    bool fastClock = false;  // the dialer and the modem on the fast clock
    DemoBoard board;
    ModemSim modem;
    PtyProgram session;
};

TEST_F(Callback, RightCodeGrantsFlagsAndLevelAndLogsIt) {
    board.setSetting("SETLEVEL", "50");  // the demo board leaves the level alone
    startCall();
    int code = upToTheDialer();
    answer("Please type the code we showed you", std::to_string(code) + "\r");
    answer("your number is verified", "");
    answer("Press any key", "x");
    EXPECT_EQ(exitStatus(), 10);
    const std::string record = userRecord();
    // V granted, the attempt flag W cleared again, the level lowered to 50.
    EXPECT_NE(record.find("flags=AV\n"), std::string::npos) << record;
    EXPECT_NE(record.find("level=50\n"), std::string::npos) << record;
    EXPECT_NE(record.find("location=Springfield\n"), std::string::npos);
    EXPECT_NE(log().find("Ringcheck successful for user Demo Caller at number 555-0101"),
              std::string::npos);
    EXPECT_NE(board.read("programs.log").find(" exit code 0\n"), std::string::npos);
    EXPECT_EQ(log().find("none of them right"), std::string::npos) << log();
}

TEST_F(Callback, ThreeWrongCodesLeaveANoteAndHangUp) {
    startCall();
    int code = upToTheDialer();
    const std::string wrong = std::to_string((code + 1) % 32768) + "\r";
    for (int i = 0; i < 3; ++i) {
        answer("Please type the code we showed you", wrong);
        answer("That code is not right.", "x");
    }
    answer("third wrong code", "");
    answer("leave a note for the sysop? [Y/N]", "y");
    answer("an empty line ends it", "I never got the code right\r\r");
    answer("Goodbye for now", "");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_NE(userRecord().find("flags=AW\n"), std::string::npos) << userRecord();
    EXPECT_NE(userRecord().find("level=100\n"), std::string::npos);
    const std::string notes = messages();
    EXPECT_NE(notes.find("Area:    1\nFrom:    Demo Caller\nTo:      Sysop\nSubject: Ringcheck\n"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("  I never got the code right\n"), std::string::npos);
    // The module logs no wrong code; the host says it before the end.
    EXPECT_NE(log().find(" bbs-host: the call-back connected; 3 codes were typed, none of them "
                         "right\n"),
              std::string::npos)
        << log();
}

// The key after a wrong code only dismisses its text, so the text says so,
// on the one row that is blanked before the next try; a caller who does as
// it says gets through.
TEST_F(Callback, TheWrongCodeTextSaysTheKeyComesBeforeTheCode) {
    startCall();
    int code = upToTheDialer();
    answer("Please type the code we showed you", std::to_string((code + 1) % 32768) + "\r");
    ASSERT_TRUE(session.expect("That code is not right.", kStep));
    ASSERT_TRUE(session.expect("Press a key, then type it again (3 tries in all).", kStep));
    ASSERT_TRUE(session.send("x"));
    ASSERT_TRUE(session.expect("\x1b[8;1H", kStep)) << "the row was never blanked";
    const std::string transcript = session.transcript();
    const size_t shown = transcript.rfind("That code is not right.");
    const size_t blanked = transcript.find("\x1b[8;1H", shown);
    EXPECT_EQ(transcript.substr(shown, blanked - shown).find('\n'), std::string::npos)
        << "the text took a second row";
    answer("Please type the code we showed you", std::to_string(code) + "\r");
    answer("your number is verified", "x");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_NE(log().find("Ringcheck successful"), std::string::npos) << log();
}

// The log quotes the screen as it stood when the line dropped: the wrong
// code's text was erased before the second entry, and the prompt shows what
// had been typed.
TEST_F(Callback, HangingUpAtTheCodeLogsTheScreenAsItStood) {
    startCall();
    int code = upToTheDialer();
    answer("Please type the code we showed you", std::to_string((code + 1) % 32768) + "\r");
    answer("That code is not right.", "x");
    answer("Please type the code we showed you", "12");
    ASSERT_TRUE(session.expect("12", kStep));
    session.closeLine();
    EXPECT_EQ(exitStatus(), 10);
    const std::string text = log();
    const std::string quote = text.substr(text.rfind("the caller last saw"));
    EXPECT_NE(quote.find("\"Welcome back, Demo Caller! Thank you for taking our call.\" "
                         "\"Please type the code we showed you, then press Enter: 12\"\n"),
              std::string::npos)
        << quote;
    EXPECT_EQ(quote.find("That code is not right"), std::string::npos) << quote;
    // The code being typed when the line dropped was never entered.
    EXPECT_NE(text.find(" bbs-host: the call-back connected; 1 code was typed, none of them "
                        "right\n"),
              std::string::npos)
        << text;
}

TEST_F(Callback, RefusalWithANoteHangsUp) {
    startCall(nullptr);
    answer("call you back now? [Y/N]", "n");
    answer("leave a note for the sysop? [Y/N]", "y");
    answer("an empty line ends it", "Please call me at work instead.\r\r");
    answer("Press any key to hang up", "x");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_NE(messages().find("Subject: Ringcheck not wanted\n"), std::string::npos) << messages();
    EXPECT_NE(messages().find("  Please call me at work instead.\n"), std::string::npos);
    // Nothing dialled, so no attempt flag.
    EXPECT_NE(userRecord().find("flags=A\n"), std::string::npos) << userRecord();
    EXPECT_EQ(board.read("programs.log"), "");
}

TEST_F(Callback, AnUnfinishedEarlierAttemptStopsTheCaller) {
    setUserKey("flags", "AW");
    startCall(nullptr);
    answer("call you back now? [Y/N]", "y");
    answer("earlier call-back to you was not completed", "");
    answer("leave a note for the sysop? [Y/N]", "n");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(board.read("programs.log"), "");
}

TEST_F(Callback, AForbiddenPrefixIsNeverDialled) {
    setUserKey("voice", "900-5555");
    startCall(nullptr);
    answer("call you back now? [Y/N]", "y");
    answer("Press 1 or 2:", "1");
    answer("cannot call numbers of that kind", "");
    answer("leave a note for the sysop? [Y/N]", "n");
    answer("Press any key to hang up", "x");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(board.read("programs.log"), "");
    EXPECT_NE(userRecord().find("flags=A\n"), std::string::npos);
}

TEST_F(Callback, AnUndialableNumberEndsQuietly) {
    setUserKey("data", "");
    startCall(nullptr);
    answer("call you back now? [Y/N]", "y");
    answer("Press 1 or 2:", "2");
    answer("empty or cannot be dialled", "");
    answer("Press any key to continue", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(board.read("programs.log"), "");
    // bbs.log alone tells the sysop why.
    EXPECT_NE(log().find("session ended: the module ended, caller online; the caller last saw "),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("\"Sorry, that number is empty or cannot be dialled.\""),
              std::string::npos)
        << log();
}

TEST_F(Callback, ACallerHoldingTheTestFlagsSeesNothing) {
    setUserKey("flags", "AV");
    startCall(nullptr);
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(session.transcript().find("Ringcheck 1.00"), std::string::npos);
    EXPECT_NE(log().find("session ended: the module ended, caller online; nothing was shown to "
                         "the caller"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("level 100, flags AV\n"), std::string::npos) << log();
}

TEST_F(Callback, TheModuleUnderAnotherNameRefusesToRun) {
    writeFile(board.file("ringer.so"), readFile(programPath("zunk.so")));
    startCall(nullptr, "ringer");
    answer("MUST have the name ZUNK.PEX", "");
    answer("Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(session.transcript().find("Ringcheck 1.00"), std::string::npos);
    EXPECT_NE(log().find("the caller last saw \"Sorry, this pex file MUST have the name "
                         "ZUNK.PEX!!\" \"Press any key to continue.\"\n"),
              std::string::npos)
        << log();
}

TEST_F(Callback, AMissingTextDataFileIsReported) {
    ASSERT_EQ(unlink(board.file("zunk.dat").c_str()), 0);
    startCall(nullptr);
    answer("Ringcheck textdata file missing. Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_NE(log().find("session ended: the module ended, caller online; the caller last saw "
                         "\"Ringcheck 1.00 RINGCHECK DEMO BBS\" \"Ringcheck textdata file "
                         "missing. Press any key to continue.\"\n"),
              std::string::npos)
        << log();
}

TEST_F(Callback, TheLocalConsoleCannotBeCalledBack) {
    startCall(&noOptions, "zunk", "0");
    upToTheDialer();
    answer("Local operation not possible. Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_NE(board.read("programs.log").find(" exit code 98\n"), std::string::npos);
    EXPECT_NE(log().find("/zunkx ended with exit code 98; its last line: \"Ringcheck 1.00\""),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("the caller last saw"), std::string::npos) << log();
    EXPECT_NE(log().find("\"Local operation not possible. Press any key to continue.\"\n"),
              std::string::npos)
        << log();
    // The attempt flag stays set: the dialer was started.
    EXPECT_NE(userRecord().find("flags=AW\n"), std::string::npos);
}

struct DialerFailure {
    const char* name;
    bool modem;                             // a simulated modem on the line at all
    std::vector<std::string> modemOptions;  // how it misbehaves
    const char* device;                     // "" for the modem's pty
    const char* screen;
    const char* logged;  // nullptr: the module logs nothing for it
    const char* exitCode;
    // The dialer's last line as bbs.log quotes it; nullptr: not checked.
    const char* lastLine = nullptr;
};

class DialerFailures : public Callback, public ::testing::WithParamInterface<DialerFailure> {
  protected:
    DialerFailures() { fastClock = true; }
};

// Each failure of the dialer is told to the caller, who is hung up; the
// attempt flag set before dialling stays, and nothing is granted.
TEST_P(DialerFailures, AreReportedAndHangUpKeepingTheAttemptFlag) {
    const DialerFailure& failure = GetParam();
    const std::string device = failure.device[0] == '\0' ? "" : board.dir().file(failure.device);
    startCall(failure.modem ? &failure.modemOptions : nullptr, "zunk", "2400", device);
    upToTheDialer();
    ASSERT_TRUE(session.expect(failure.screen, kDial));
    EXPECT_EQ(exitStatus(), 10);
    if (failure.logged != nullptr) {
        EXPECT_NE(log().find(failure.logged), std::string::npos);
    }
    EXPECT_EQ(log().find("Ringcheck successful"), std::string::npos);
    EXPECT_NE(board.read("programs.log").find(std::string(" exit code ") + failure.exitCode + "\n"),
              std::string::npos);
    EXPECT_NE(userRecord().find("flags=AW\n"), std::string::npos) << userRecord();
    EXPECT_NE(userRecord().find("level=100\n"), std::string::npos) << userRecord();
    // bbs.log alone tells what the dialer did and what the caller saw.
    EXPECT_NE(log().find(std::string("/zunkx ended with exit code ") + failure.exitCode + "; "),
              std::string::npos)
        << log();
    if (failure.lastLine != nullptr) {
        EXPECT_NE(log().find(std::string("; its last line: \"") + failure.lastLine + "\""),
                  std::string::npos)
            << log();
    }
    EXPECT_NE(log().find("session ended: the module hung up; the caller last saw "),
              std::string::npos)
        << log();
    EXPECT_NE(log().find(failure.screen), std::string::npos) << log();
}

INSTANTIATE_TEST_SUITE_P(Table, DialerFailures,
                         ::testing::Values(
                             // the modem never answers the reset and init commands: 95
                             DialerFailure{"ModemNotReady",
                                           true,
                                           {"--not-ready"},
                                           "",
                                           "Modem initialisation error. Didn't respond",
                                           "Modem initialisation error. Didn't respond",
                                           "95",
                                           // a silent modem: the last reset ran out of time
                                           "zunkx: no OK within 4 s"},
                             // the dial ends in NO CARRIER: 97
                             DialerFailure{"DialFailed",
                                           true,
                                           {"--dial-result", "NO CARRIER"},
                                           "",
                                           "Ringcheck failed for user Demo Caller",
                                           "Ringcheck failed for user Demo Caller",
                                           "97",
                                           // the last dial ran out of time (after the
                                           // modem's NO CARRIER), not the dial command
                                           "zunkx: no CONNECT within 5 s"}),
                         // No device behind the dialer's port is found by the host before the
                         // dialer runs (UnusableModems below); the dialer's own 96 for it is
                         // ZunkxRefusedPort's.
                         [](const ::testing::TestParamInfo<DialerFailure>& info) {
                             return info.param.name;
                         });

// The board's own modem (the terminal's FOSSIL port) that cannot be used is
// found before the dialer runs, as the door finds its dial-out line: the
// dialer is not run, the attempt flag is not kept (the caller may try
// again once the sysop mends it), and bbs.log says why and that the flags
// went back.
struct UnusableModem {
    const char* name;
    const char* device;  // in the board folder
    bool regularFile;    // the device is a plain file there
    const char* why;     // after the device's name
};

class UnusableModems : public Callback, public ::testing::WithParamInterface<UnusableModem> {};

TEST_P(UnusableModems, KeepNoAttemptFlag) {
    const UnusableModem& c = GetParam();
    const std::string device = board.dir().file(c.device);
    if (c.regularFile) {
        ASSERT_TRUE(writeFile(device, "not a modem\n"));
    }
    startCall(nullptr, "zunk", "2400", device);
    upToTheDialer();
    ASSERT_TRUE(session.expect("Error 126 while shelling dialing program", kDial));
    session.wait(kDial);
    EXPECT_NE(
        log().find("not run: the modem of FOSSIL port 1, " + device + " (FOSSIL_PORT0): " + c.why +
                   "; the dialer cannot call back on it; the caller's flags are back as "
                   "before (A); error level 126"),
        std::string::npos)
        << log();
    EXPECT_NE(board.read("programs.log").find("not run: the modem of FOSSIL port 1"),
              std::string::npos)
        << board.read("programs.log");
    EXPECT_EQ(board.read("programs.log").find("run: /"), std::string::npos) << "nothing dialled";
    EXPECT_NE(userRecord().find("flags=A\n"), std::string::npos) << userRecord();
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableModems,
                         ::testing::Values(
                             // FOSSIL_PORT0 names a device that is not there
                             UnusableModem{"Missing", "ttyUSB7", false,
                                           "No such file or directory"},
                             // a plain file where the modem should be
                             UnusableModem{"PlainFile", "modem-file", true, "not a terminal"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

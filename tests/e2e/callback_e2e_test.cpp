// The whole call-back, as a caller sees it: bbs-host runs zunk.so on a pty,
// the real zunkx dials the simulated modem, and the test plays the caller,
// reading the code off the screen and typing it.  One test per ending.
//
// Waits are bounded and generous; no duration is asserted.  Every test works
// in its own temporary folder with its own modem, so they run in parallel.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/pty_session.h"

namespace {

constexpr double kStep = 30;  // a screen text
constexpr double kDial = 90;  // the whole dialer run

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The simulated modem on a pty, for one test.
class Modem {
  public:
    ~Modem() { stop(); }
    bool start(const std::string& link, const std::vector<std::string>& options) {
        std::string out = link + ".out";
        pid_ = fork();
        if (pid_ == 0) {
            freopen(out.c_str(), "w", stdout);
            std::vector<std::string> args = {BIN_DIR "/modemsim", "--link", link};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (std::string& arg : args) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            if (readFile(out).rfind("ready", 0) == 0) {
                return true;
            }
            usleep(50000);
        }
        return false;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
};

class Callback : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ringcheck-e2e.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        board = work + "/board";
        ASSERT_EQ(mkdir(board.c_str(), 0755), 0);
        for (const char* name : {"settings.ini", "users.ini", "zunk.dat"}) {
            writeFile(board + "/" + name, readFile(std::string(DEMO_BOARD_DIR) + "/" + name));
        }
        // Short dialer waits keep the suite quick; the demo board's texts stay.
        setSetting("DELAY", "5");
        setSetting("ATTEMPTS", "1");
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "---- screen ----\n"
                      << session.transcript() << "\n---- bbs.log ----\n"
                      << log() << "---- programs.log ----\n"
                      << readFile(board + "/programs.log");
        }
        modem.stop();
        std::string command = "rm -rf '" + work + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "could not remove " << work << "\n";
        }
    }

    // Replaces or adds KEY=value in the [zunk] set.
    void setSetting(const std::string& key, const std::string& value) {
        std::string text = readFile(board + "/settings.ini");
        size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) {
            text += key + "=" + value + "\n";
        } else {
            size_t end = text.find('\n', at + 1);
            text.replace(at + 1, end - at - 1, key + "=" + value);
        }
        writeFile(board + "/settings.ini", text);
    }
    void setUserKey(const std::string& key, const std::string& value) {
        std::string text = readFile(board + "/users.ini");
        size_t record = text.find("[user 1]");
        size_t at = text.find("\n" + key + "=", record);
        size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, key + "=" + value);
        writeFile(board + "/users.ini", text);
    }
    std::string userRecord() {
        std::string text = readFile(board + "/users.ini");
        return text.substr(text.find("[user 1]"));
    }
    std::string log() { return readFile(board + "/bbs.log"); }
    std::string messages() { return readFile(board + "/messages.txt"); }

    // Starts the modem (unless `modemOptions` is nullptr) and bbs-host.
    void startCall(const std::vector<std::string>* modemOptions = &noOptions,
                   const std::string& module = "zunk", const std::string& speed = "2400",
                   const std::string& device = "") {
        std::string link = work + "/modem";
        if (modemOptions != nullptr) {
            ASSERT_TRUE(modem.start(link, *modemOptions)) << "modemsim did not start";
        }
        std::string error;
        ASSERT_TRUE(session.start({BIN_DIR "/bbs-host", "--board", board, "--user", "1", "--port",
                                   "1", "--speed", speed, module},
                                  {"FOSSIL_PORT0=" + (device.empty() ? link : device)}, error))
            << error;
    }
    void answer(const std::string& text, const std::string& key) {
        ASSERT_TRUE(session.expect(text, kStep)) << "never shown: " << text;
        ASSERT_TRUE(session.send(key));
    }
    // Consent, number 1, the code read off the screen, the key after it.
    int upToTheDialer() {
        answer("call you back now? [Y/N]", "y");
        answer("Press 1 or 2:", "1");
        std::optional<int> code = session.expectCode(kStep);
        EXPECT_TRUE(code.has_value()) << "no code on the screen";
        answer("wait for our call.", "x");
        return code.value_or(-1);
    }
    int exitStatus() {
        std::optional<int> status = session.waitExit(kDial);
        EXPECT_TRUE(status.has_value()) << "bbs-host did not end";
        return status.value_or(-1);
    }

    static inline const std::vector<std::string> noOptions{};
    std::string work;
    std::string board;
    Modem modem;
    e2e::PtySession session;
};

TEST_F(Callback, RightCodeGrantsFlagsAndLevelAndLogsIt) {
    setSetting("SETLEVEL", "50");  // the demo board leaves the level alone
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
    EXPECT_NE(readFile(board + "/programs.log").find(" exit code 0\n"), std::string::npos);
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
    EXPECT_EQ(readFile(board + "/programs.log"), "");
}

TEST_F(Callback, AnUnfinishedEarlierAttemptStopsTheCaller) {
    setUserKey("flags", "AW");
    startCall(nullptr);
    answer("call you back now? [Y/N]", "y");
    answer("earlier call-back to you was not completed", "");
    answer("leave a note for the sysop? [Y/N]", "n");
    EXPECT_EQ(exitStatus(), 10);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(readFile(board + "/programs.log"), "");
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
    EXPECT_EQ(readFile(board + "/programs.log"), "");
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
    EXPECT_EQ(readFile(board + "/programs.log"), "");
}

TEST_F(Callback, ACallerHoldingTheTestFlagsSeesNothing) {
    setUserKey("flags", "AV");
    startCall(nullptr);
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(session.transcript().find("Ringcheck 1.00"), std::string::npos);
    EXPECT_NE(log().find("session ended: the module ended, caller online"), std::string::npos);
}

TEST_F(Callback, TheModuleUnderAnotherNameRefusesToRun) {
    writeFile(board + "/ringer.so", readFile(BIN_DIR "/zunk.so"));
    startCall(nullptr, "ringer");
    answer("MUST have the name ZUNK.PEX", "");
    answer("Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(session.transcript().find("Ringcheck 1.00"), std::string::npos);
}

TEST_F(Callback, AMissingTextDataFileIsReported) {
    ASSERT_EQ(unlink((board + "/zunk.dat").c_str()), 0);
    startCall(nullptr);
    answer("Ringcheck textdata file missing. Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(Callback, TheLocalConsoleCannotBeCalledBack) {
    startCall(&noOptions, "zunk", "0");
    upToTheDialer();
    answer("Local operation not possible. Press any key to continue.", "x");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_NE(readFile(board + "/programs.log").find(" exit code 98\n"), std::string::npos);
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
};

class DialerFailures : public Callback, public ::testing::WithParamInterface<DialerFailure> {};

// Each failure of the dialer is told to the caller, who is hung up; the
// attempt flag set before dialling stays, and nothing is granted.
TEST_P(DialerFailures, AreReportedAndHangUpKeepingTheAttemptFlag) {
    const DialerFailure& failure = GetParam();
    const std::string device = failure.device[0] == '\0' ? "" : work + "/" + failure.device;
    startCall(failure.modem ? &failure.modemOptions : nullptr, "zunk", "2400", device);
    upToTheDialer();
    ASSERT_TRUE(session.expect(failure.screen, kDial));
    EXPECT_EQ(exitStatus(), 10);
    if (failure.logged != nullptr) {
        EXPECT_NE(log().find(failure.logged), std::string::npos);
    }
    EXPECT_EQ(log().find("Ringcheck successful"), std::string::npos);
    EXPECT_NE(readFile(board + "/programs.log")
                  .find(std::string(" exit code ") + failure.exitCode + "\n"),
              std::string::npos);
    EXPECT_NE(userRecord().find("flags=AW\n"), std::string::npos) << userRecord();
    EXPECT_NE(userRecord().find("level=100\n"), std::string::npos) << userRecord();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialerFailures,
    ::testing::Values(
        // the modem never answers the reset and init commands: 95
        DialerFailure{"ModemNotReady",
                      true,
                      {"--not-ready"},
                      "",
                      "Modem initialisation error. Didn't respond",
                      "Modem initialisation error. Didn't respond",
                      "95"},
        // the dial ends in NO CARRIER: 97
        DialerFailure{"DialFailed",
                      true,
                      {"--dial-result", "NO CARRIER"},
                      "",
                      "Ringcheck failed for user Demo Caller",
                      "Ringcheck failed for user Demo Caller",
                      "97"},
        // no serial device behind the dialer's port: 96
        DialerFailure{
            "NoDriver", false, {}, "no-such-device", "Fossil driver not loaded.", nullptr, "96"}),
    [](const ::testing::TestParamInfo<DialerFailure>& info) { return info.param.name; });

}  // namespace

#include "host/session/bbs_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "host/testing/fakes.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

class BbsHostTest : public ::testing::Test {
  protected:
    BbsHostTest() {
        folder.write("users.ini",
                     "[user 0]\nname=Other\n\n[user 3]\nname=Jane Caller\nlevel=10\nflags=A\n"
                     "voice=555-0101\ncity=Springfield\n");
        std::strcpy(caller.name, "Jane Caller");
        caller.level = 10;
        caller.flags = 1u << 31;
        session.recordNo = 3;
        session.port = 2;
        session.speed = 2400;
        session.programFolders = {"/board", "/host"};
        session.messagesPath = folder.file("messages.txt");
        session.programsLogPath = folder.file("programs.log");
    }

    BbsHost& host() {
        if (!host_) {
            host_ = std::make_unique<BbsHost>(parts, session, caller);
        }
        return *host_;
    }
    std::string log() { return folder.read("bbs.log"); }
    // The session on another record store than the board's users.ini.
    BbsHost& hostOn(RecordStore& records) {
        HostParts other{line,    screen,   keys,   time,  clock,  settings,
                        records, eventLog, runner, probe, console};
        host_ = std::make_unique<BbsHost>(other, session, caller);
        return *host_;
    }

    test_support::TempDir folder;
    testing::FakeClock clock;
    testing::FakeLine line{clock};
    Screen screen{line, false};
    KeyReader keys{line, clock};
    TimeKeeper time{clock, 60};
    BoardConfig settings =
        readBoardConfig("[zunk]\nBBSNAME=The Board\nLONG=" + std::string(50, 'x') + "\n",
                        "settings.ini")
            .config;
    UserStore users{folder.file("users.ini")};
    EventLog eventLog{folder.file("bbs.log"), clock};
    testing::FakeRunner runner;
    testing::FakeProbe probe;
    std::ostringstream console;
    HostParts parts{line,  screen,   keys,   time,  clock,  settings,
                    users, eventLog, runner, probe, console};
    SessionInfo session;
    ringcheck::UserRecord caller;
    std::unique_ptr<BbsHost> host_;
};

TEST_F(BbsHostTest, AskChoiceTakesOnlyAllowedKeysInEitherCase) {
    line.type("x1nY");
    EXPECT_EQ(host().askChoice("YN"), 'N');
    EXPECT_EQ(host().askChoice("yn"), 'y');
    EXPECT_EQ(line.sent, "N\r\ny\r\n");
    // Digits have no other case.
    line.type("a2");
    EXPECT_EQ(host().askChoice("12"), '2');
}

TEST_F(BbsHostTest, AskChoiceWithNothingAllowedDoesNotWait) {
    line.type("y");
    EXPECT_EQ(host().askChoice(""), '\0');
    EXPECT_EQ(line.input.size(), 1u);
}

TEST_F(BbsHostTest, InputLineEditsWithinItsLength) {
    // Exactly maxLength + 1 bytes, so the sanitizers see any overrun.
    std::unique_ptr<char[]> buffer(new char[6]);
    line.type("12345\b6789\r");
    host().inputLine(buffer.get(), 5, 3);
    EXPECT_STREQ(buffer.get(), "12346");
    // The field is drawn blank first, so a second entry at the same place
    // does not show the first one's digits.
    EXPECT_EQ(line.sent, "     \b\b\b\b\b12345\b \b6\r\n");

    std::unique_ptr<char[]> empty(new char[1]);
    line.sent.clear();
    line.type("\b\x1b[Dabc\n");
    host().inputLine(empty.get(), 0, 3);
    EXPECT_STREQ(empty.get(), "");
    EXPECT_EQ(line.sent, "\r\n");  // no field to draw
}

TEST_F(BbsHostTest, InputFieldIsDrawnOnOneLineAtMost) {
    std::unique_ptr<char[]> buffer(new char[201]);
    line.type("ab\r");
    host().inputLine(buffer.get(), 200, 3);
    EXPECT_STREQ(buffer.get(), "ab");
    EXPECT_EQ(line.sent, std::string(79, ' ') + std::string(79, '\b') + "ab\r\n");
}

TEST_F(BbsHostTest, ReadSettingCutsToTheBufferAndSaysSoInTheLog) {
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_TRUE(host().readSetting("zunk", "LONG", buffer, 40));
    EXPECT_EQ(std::string(buffer), std::string(39, 'x'));
    EXPECT_NE(log().find("[zunk] LONG has 50 characters; only the first 39 are used"),
              std::string::npos);

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(host().readSetting("zunk", "DELAY", buffer, 10));
    EXPECT_EQ(buffer[0], '#');  // untouched when absent
    ASSERT_TRUE(host().readSetting("ZUNK", "bbsname", buffer, 1));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(host().readSetting("zunk", "BBSNAME", buffer, 0));
}

TEST_F(BbsHostTest, UserRecordsComeFromTheUserFile) {
    ringcheck::UserRecord record;
    ASSERT_TRUE(host().readUserRecord(record, 3));
    EXPECT_STREQ(record.voiceNumber, "555-0101");
    EXPECT_FALSE(host().readUserRecord(record, 9));
    EXPECT_NE(log().find("cannot read user 9"), std::string::npos);
    std::strcpy(record.name, "Renamed");
    ASSERT_TRUE(host().writeUserRecord(record, 3));
    EXPECT_NE(folder.read("users.ini").find("name=Renamed\n"), std::string::npos);
}

// The attempt flags the module set are on disk while the dialer runs, and a
// record that cannot be written first keeps the dialer from running.
TEST_F(BbsHostTest, TheRecordIsOnDiskBeforeAnyProgramRuns) {
    probe.executables = {"/host/zunkx"};
    host().currentUser().flags |= 1u << 9;  // W, the attempt mark
    std::string whileRunning;
    runner.during = [&] { whileRunning = folder.read("users.ini"); };
    host().runMenuFunction(7, "zunkx.exe *P");
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_NE(whileRunning.find("flags=AW\n"), std::string::npos) << whileRunning;
}

// A store whose writes all fail, as on a full disk or a folder the host
// may not write.
class UnwritableRecords : public RecordStore {
  public:
    explicit UnwritableRecords(RecordStore& real) : real_(real) {}
    BoardStatus load(int recordNo, ringcheck::UserRecord& record) override {
        return real_.load(recordNo, record);
    }
    BoardStatus store(int, const ringcheck::UserRecord&) override { return full(); }
    BoardStatus apply(int, const RecordChange&) override { return full(); }

  private:
    static BoardError full() {
        return BoardError{"users.ini", 0, BoardProblem::kCannotWrite, "No space left on device"};
    }
    RecordStore& real_;
};

// Refuses the first write, stores every later one.
class FlakyRecords : public RecordStore {
  public:
    explicit FlakyRecords(RecordStore& real) : real_(real) {}
    BoardStatus load(int recordNo, ringcheck::UserRecord& record) override {
        return real_.load(recordNo, record);
    }
    BoardStatus store(int recordNo, const ringcheck::UserRecord& record) override {
        return failedOnce() ? real_.store(recordNo, record) : full();
    }
    BoardStatus apply(int recordNo, const RecordChange& change) override {
        return failedOnce() ? real_.apply(recordNo, change) : full();
    }

  private:
    bool failedOnce() const {
        const bool was = failed_;
        failed_ = true;
        return was;
    }
    static BoardError full() {
        return BoardError{"users.ini", 0, BoardProblem::kCannotWrite, "No space left on device"};
    }
    RecordStore& real_;
    mutable bool failed_ = false;
};

TEST_F(BbsHostTest, ARecordThatCannotBeWrittenFirstKeepsTheProgramFromRunning) {
    UnwritableRecords unwritable(users);
    hostOn(unwritable);
    const std::string before = folder.read("users.ini");
    probe.executables = {"/host/zunkx"};
    host().currentUser().flags |= 1u << 9;
    host().runMenuFunction(7, "zunkx.exe *P");
    EXPECT_TRUE(runner.runs.empty());
    // What the module does with a program that could not start.
    EXPECT_EQ(host().lastErrorLevel(), kErrorLevelCannotStart);
    EXPECT_EQ(line.lineEvents, "");  // the line was never lent
    EXPECT_NE(log().find("cannot write user 3 before /host/zunkx runs: users.ini: cannot be "
                         "written (No space left on device); it is not run, error level 126"),
              std::string::npos)
        << log();
    EXPECT_NE(folder.read("programs.log")
                  .find(" not run: the caller's record could not be "
                        "written first (/host/zunkx "),
              std::string::npos);
    EXPECT_EQ(folder.read("programs.log").find(" run: /"), std::string::npos);
    EXPECT_EQ(folder.read("users.ini"), before);
}

// The session's end status tells a package that the record was not kept.
TEST_F(BbsHostTest, AQuietEndWhoseRecordCannotBeWrittenIsNoSuccess) {
    UnwritableRecords unwritable(users);
    hostOn(unwritable);
    host().currentUser().flags |= 1u << 9;
    host().endModule();
    EXPECT_EQ(host().finishSession(), kExitRecordNotWritten);
    EXPECT_NE(log().find("cannot write user 3 back: users.ini: cannot be written"),
              std::string::npos);
    EXPECT_NE(host().summary().find("(exit status 3)"), std::string::npos) << host().summary();
}

TEST_F(BbsHostTest, AHangUpWhoseRecordCannotBeWrittenKeepsTen) {
    UnwritableRecords unwritable(users);
    hostOn(unwritable);
    host().currentUser().flags |= 1u << 9;
    host().hangUp();
    EXPECT_EQ(host().finishSession(), kExitHungUp);
    EXPECT_NE(log().find("cannot write user 3 back"), std::string::npos);
}

// The module grants (writes the caller's record) and the board cannot store
// it: after the module's own texts the caller is told in one more line that
// it could not be saved, the sysop finds a note saying what should have
// been granted, and the status is a failed final write's, hang-up or not.
TEST_F(BbsHostTest, AGrantThatCannotBeStoredIsToldNotedAndEndsWithThree) {
    UnwritableRecords unwritable(users);
    hostOn(unwritable);
    ringcheck::UserRecord copy;
    ASSERT_TRUE(host().readUserRecord(copy, 3));
    host().currentUser().flags = (1u << 31) | (1u << 10);  // A and V granted
    host().currentUser().level = 5;
    EXPECT_FALSE(host().writeUserRecord(copy, 3));
    host().termPrintf("%s", "your number is verified and your new access is granted\n");
    host().hangUp();
    EXPECT_EQ(host().finishSession(), kExitRecordNotWritten);
    // The module's line first, then the host's, before the line dropped.
    const std::size_t granted = line.sent.find("your new access is granted");
    const std::size_t sorry = line.sent.find(kGrantNotSavedLine);
    ASSERT_NE(granted, std::string::npos) << line.sent;
    ASSERT_NE(sorry, std::string::npos) << line.sent;
    EXPECT_LT(granted, sorry);
    EXPECT_NE(line.lineEvents.find("hang up;"), std::string::npos);
    const std::string note = folder.read("messages.txt");
    EXPECT_NE(note.find("To:      Sysop"), std::string::npos) << note;
    EXPECT_NE(note.find("It should hold level 5 and flags AV;"), std::string::npos) << note;
    EXPECT_NE(note.find("No space left on device"), std::string::npos) << note;
    EXPECT_NE(log().find("the grant could not be saved; the caller was told so"), std::string::npos)
        << log();
}

// A write that fails once and works at the next try keeps the promise:
// nothing more is said, no note, the usual status.
TEST_F(BbsHostTest, AGrantStoredAtTheNextTryNeedsNoWord) {
    FlakyRecords flaky(users);
    hostOn(flaky);
    ringcheck::UserRecord copy;
    ASSERT_TRUE(host().readUserRecord(copy, 3));
    host().currentUser().flags = (1u << 31) | (1u << 10);
    EXPECT_FALSE(host().writeUserRecord(copy, 3));
    host().hangUp();
    EXPECT_EQ(host().finishSession(), kExitHungUp);
    EXPECT_EQ(line.sent.find(kGrantNotSavedLine), std::string::npos) << line.sent;
    EXPECT_EQ(folder.read("messages.txt"), "");
    EXPECT_NE(folder.read("users.ini").find("flags=AV\n"), std::string::npos);
}

// The module writes its copy of the record from the session's start; the
// caller's live flags go on disk instead, so the attempt mark written before
// the dial is never taken back before the grant replaces it.
TEST_F(BbsHostTest, TheModulesWriteOfTheCallersRecordCarriesTheLiveFlags) {
    ringcheck::UserRecord copy;
    ASSERT_TRUE(host().readUserRecord(copy, 3));
    probe.executables = {"/host/zunkx"};
    host().currentUser().flags |= 1u << 9;  // W before the dial
    host().runMenuFunction(7, "zunkx.exe *P");
    ASSERT_NE(folder.read("users.ini").find("flags=AW\n"), std::string::npos);
    host().currentUser().flags = (1u << 31) | (1u << 10);  // the grant: W cleared, V set
    host().currentUser().level = 5;
    ASSERT_TRUE(host().writeUserRecord(copy, 3));
    EXPECT_NE(folder.read("users.ini").find("level=5\nflags=AV\n"), std::string::npos)
        << folder.read("users.ini");
}

// Another session of the same caller wrote meanwhile: the log-off keeps its
// change and adds only this session's.
TEST_F(BbsHostTest, TheLogOffKeepsWhatAnotherSessionOfTheCallerWrote) {
    UserStore other(folder.file("users.ini"));
    ringcheck::UserRecord theirs;
    ASSERT_TRUE(other.load(3, theirs));
    theirs.flags |= 1u << 9;  // the other session's attempt mark, W
    ASSERT_TRUE(other.store(3, theirs));
    const std::string afterOther = folder.read("users.ini");
    host().endModule();
    EXPECT_EQ(host().finishSession(), kExitModuleEnded);
    EXPECT_EQ(folder.read("users.ini"), afterOther);  // nothing changed here, nothing written

    BbsHost second(parts, session, caller);  // also started before W was written
    second.currentUser().level = 20;
    second.endModule();
    second.finishSession();
    EXPECT_NE(folder.read("users.ini").find("level=20\nflags=AW\n"), std::string::npos)
        << folder.read("users.ini");
}

// The caller's end of input while the module waits: the host logs the
// caller off at once (record written, log told) and the module gets no key.
TEST_F(BbsHostTest, CallerGoneWhileWaitingEndsTheSessionWithTheRecordKept) {
    host().currentUser().flags |= 1u << 30;  // what the module changed
    host().currentUser().level = 20;
    try {
        host().waitKey();
        FAIL() << "waitKey returned although the caller is gone";
    } catch (const SessionEnded& called) {
        EXPECT_EQ(called.status, kExitHungUp);
    }
    const std::string users = folder.read("users.ini");
    EXPECT_NE(users.find("level=20\nflags=AB\n"), std::string::npos) << users;
    EXPECT_NE(users.find("city=Springfield"), std::string::npos);
    EXPECT_NE(users.find("[user 0]\nname=Other\n"), std::string::npos);
    EXPECT_NE(log().find("session ended: the caller is gone"), std::string::npos);
}

TEST_F(BbsHostTest, TimeRunningOutWhileWaitingSaysSoAndHangsUp) {
    line.endOfInput = false;  // the caller is there but types nothing
    host().adjustTimeLeft(-59);
    try {
        char buffer[16];
        host().inputLine(buffer, 15, 3);
        FAIL() << "inputLine returned after the time ran out";
    } catch (const SessionEnded& called) {
        EXPECT_EQ(called.status, kExitHungUp);
    }
    EXPECT_NE(line.sent.find("Your time is up. Goodbye!"), std::string::npos);
    EXPECT_NE(log().find("session ended: the caller's time is up"), std::string::npos);
}

TEST_F(BbsHostTest, ATerminationSignalEndsTheSession) {
    line.interrupted = true;
    EXPECT_THROW(host().askChoice("YN"), SessionEnded);
    EXPECT_NE(log().find("stopped by a signal"), std::string::npos);
}

TEST_F(BbsHostTest, AfterHangUpNothingReachesTheCallerAndAnyWaitEnds) {
    host().hangUp();
    line.sent.clear();
    host().termPrintf("%s", "late text");
    host().setColor(3);
    EXPECT_EQ(line.sent, "");
    line.type("y");
    EXPECT_THROW(host().waitKey(), SessionEnded);
}

TEST_F(BbsHostTest, FinishSessionGivesTheEndingsStatusOnce) {
    host().endModule();
    EXPECT_TRUE(host().endedByModule());
    EXPECT_EQ(host().finishSession(), kExitModuleEnded);
    EXPECT_EQ(host().finishSession(), kExitModuleEnded);
    EXPECT_NE(log().find("session ended: the module ended, caller online"), std::string::npos);
}

TEST_F(BbsHostTest, HangUpEndsWithStatusTen) {
    host().hangUp();
    host().hangUp();
    EXPECT_EQ(line.lineEvents, "hang up;");  // the line is dropped once
    EXPECT_EQ(host().finishSession(), kExitHungUp);
    EXPECT_NE(log().find("session ended: the module hung up"), std::string::npos);
}

TEST_F(BbsHostTest, LogLinesAreFormattedAndDefused) {
    host().logLine(0, "Ringcheck failed for user %s", "Eve\nforged line");
    EXPECT_NE(log().find(" Ringcheck failed for user Eve?forged line\n"), std::string::npos);
}

TEST_F(BbsHostTest, TermPrintfFormatsLongText) {
    const std::string longText(1000, 'y');
    host().termPrintf("%s|%d", longText.c_str(), 42);
    EXPECT_EQ(line.sent, longText + "|42");
}

TEST_F(BbsHostTest, StatusLineShowsTheTimeLeft) {
    host().adjustTimeLeft(5 - host().timeLeft());
    EXPECT_EQ(host().timeLeft(), 5);
    host().refreshStatus();
    EXPECT_NE(line.sent.find(" Jane Caller  |  2400 bps  |  Time left: 5 min"), std::string::npos);
}

TEST_F(BbsHostTest, MenuSevenRunsTheProgramWithoutAShell) {
    probe.executables = {"/host/zunkx"};
    runner.outcome = {true, 97, ""};
    line.type("typed while the dialer ran");
    std::string lineWhileRunning;
    runner.during = [&] { lineWhileRunning = line.lineEvents; };
    host().runMenuFunction(7, "*N*H*Q*W*Y*Szunkx.exe *P *B 555;reboot 15 ATZ");
    // The line is lent to the program for its run and taken back after.
    EXPECT_EQ(lineWhileRunning, "lend;");
    EXPECT_EQ(line.lineEvents, "lend;take back;");
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].path, "/host/zunkx");
    EXPECT_EQ(runner.runs[0].argv,
              (std::vector<std::string>{"/host/zunkx", "2", "2400", "555;reboot", "15", "ATZ"}));
    EXPECT_EQ(runner.runs[0].outputPath, session.programsLogPath);
    EXPECT_EQ(host().lastErrorLevel(), 97);
    EXPECT_EQ(line.discards, 1);
    EXPECT_TRUE(line.input.empty());
    const std::string stamp = formatLocalTime(clock.wall);
    EXPECT_EQ(folder.read("programs.log"),
              stamp + " run: /host/zunkx 2 2400 555;reboot 15 ATZ\n" + stamp + " exit code 97\n");
}

// bbs.log has each program's outcome with its last line, so the sysop
// need not open programs.log to learn that the dialer found no device.
TEST_F(BbsHostTest, MenuSevenLogsTheOutcomeWithTheProgramsLastLine) {
    probe.executables = {"/host/zunkx"};
    runner.outcome = {true, 96, ""};
    runner.output = "Ringcheck 1.00\n\nzunkx: cannot open /dev/ttyS0\r\n\n";
    host().runMenuFunction(7, "zunkx.exe 1 2400");
    runner.outcome = {true, 0, ""};
    runner.output = "";
    host().runMenuFunction(7, "zunkx.exe 1 2400");
    EXPECT_NE(log().find("bbs-host: /host/zunkx ended with exit code 96; its last line: \"zunkx: "
                         "cannot open /dev/ttyS0\" (all of it in " +
                         session.programsLogPath + ")\n"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("bbs-host: /host/zunkx ended with exit code 0; it wrote nothing"),
              std::string::npos)
        << log();
}

// A programs.log that cannot be written keeps no program from running,
// and bbs.log says what it lost.
TEST_F(BbsHostTest, AProgramsLogThatCannotBeWrittenIsToldInTheLog) {
    session.programsLogPath = folder.file("gone/programs.log");
    probe.executables = {"/host/zunkx"};
    runner.outcome = {true, 0, ""};
    host().runMenuFunction(7, "zunkx.exe 1 2400");
    EXPECT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(host().lastErrorLevel(), 0);
    EXPECT_NE(
        log().find("bbs-host: cannot write to " + session.programsLogPath +
                   ": No such file or directory; it would have said: run: /host/zunkx 1 2400\n"),
        std::string::npos)
        << log();
    EXPECT_NE(log().find("; it would have said: exit code 0\n"), std::string::npos) << log();
}

// The log's last line of a session says what the caller last saw, which is
// where a module gives its reason for ending.
TEST_F(BbsHostTest, TheSessionsEndLogsWhatTheCallerLastSaw) {
    host().startSession();
    host().termPrintf("\f");
    host().gotoXY(1, 2);
    host().termPrintf("Title");
    host().setColor(1);
    host().gotoXY(1, 4);
    host().termPrintf("%s", "Ringcheck textdata file missing. Press any key to continue.\n");
    host().endModule();
    EXPECT_EQ(host().finishSession(), kExitModuleEnded);
    EXPECT_NE(log().find("session for user 3 (Jane Caller), port 2, 2400 bps, level 10, flags A\n"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("session ended: the module ended, caller online; the caller last saw "
                         "\"Title\" \"Ringcheck textdata file missing. Press any key to "
                         "continue.\"\n"),
              std::string::npos)
        << log();
}

TEST_F(BbsHostTest, ASessionThatShowedNothingSaysSo) {
    host().startSession();
    host().endModule();
    host().finishSession();
    EXPECT_NE(log().find("session ended: the module ended, caller online; nothing was shown to "
                         "the caller\n"),
              std::string::npos)
        << log();
    // And the caller got not a byte: no status line drawn and erased again.
    EXPECT_EQ(line.sent, "");
}

TEST_F(BbsHostTest, MenuSevenReportsAProgramItCannotRun) {
    host().runMenuFunction(7, "*Nnothere.exe *P");
    EXPECT_EQ(host().lastErrorLevel(), kErrorLevelNotFound);
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_NE(log().find("cannot run nothere.exe: not found"), std::string::npos);

    probe.executables = {"/board/tool"};
    runner.outcome = {false, 0, "Exec format error"};
    host().runMenuFunction(7, "tool");
    EXPECT_EQ(host().lastErrorLevel(), kErrorLevelCannotStart);
    EXPECT_NE(log().find("cannot start /board/tool: Exec format error"), std::string::npos);

    host().runMenuFunction(7, "*N*H");
    EXPECT_EQ(host().lastErrorLevel(), kErrorLevelNotFound);
}

// Session events that keep every program from running until `allow`.
class RefusingEvents : public SessionEvents {
  public:
    Status programStarting(const ringcheck::UserRecord&) override {
        ++asked;
        if (allow) {
            return {};
        }
        return Fault{"no dial-out line came free"};
    }
    void programEnded(int) override { ++ended; }
    bool allow = false;
    int asked = 0;
    int ended = 0;
};

// A launch the door refuses dials nothing: the module gets the error level
// of a program that could not start, and the flags the module set for the
// attempt go back to what they were, so the attempt gate is not closed by
// a dial that never happened.  A dial that did happen keeps its flags.
TEST_F(BbsHostTest, ARefusedLaunchRunsNothingAndPutsTheFlagsBack) {
    RefusingEvents events;
    parts.events = &events;
    probe.executables = {"/host/zunkx"};
    constexpr std::uint32_t kW = 1u << (31 - 22);
    host().currentUser().flags |= kW;  // the module's attempt mark
    host().runMenuFunction(7, "zunkx.exe *P *B 555-0101");
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_EQ(events.asked, 1);
    EXPECT_EQ(events.ended, 0);
    EXPECT_EQ(line.lineEvents, "");  // never lent
    EXPECT_EQ(host().lastErrorLevel(), kErrorLevelCannotStart);
    EXPECT_EQ(host().currentUser().flags, 1u << 31);
    EXPECT_NE(folder.read("programs.log")
                  .find(" not run: no dial-out line came free (/host/zunkx 2 2400 555-0101)\n"),
              std::string::npos)
        << folder.read("programs.log");
    // A launch that did not run has no "run:" line.
    EXPECT_EQ(folder.read("programs.log").find(" run: /"), std::string::npos)
        << folder.read("programs.log");
    EXPECT_NE(log().find("/host/zunkx not run: no dial-out line came free; the caller's flags are "
                         "back as before (A); error level 126"),
              std::string::npos)
        << log();
    // The record written at the end has no attempt flag either.
    host().endModule();
    host().finishSession();
    EXPECT_NE(folder.read("users.ini").find("flags=A\n"), std::string::npos);
}

TEST_F(BbsHostTest, ARefusedLaunchKeepsTheFlagsOfADialThatWent) {
    RefusingEvents events;
    parts.events = &events;
    probe.executables = {"/host/zunkx"};
    constexpr std::uint32_t kW = 1u << (31 - 22);
    events.allow = true;
    host().currentUser().flags |= kW;
    host().runMenuFunction(7, "zunkx.exe *P *B 555-0101");
    ASSERT_EQ(runner.runs.size(), 1u);
    events.allow = false;
    host().currentUser().flags |= kW >> 1;
    host().runMenuFunction(7, "zunkx.exe *P *B 555-0101");
    EXPECT_EQ(host().currentUser().flags, (1u << 31) | kW);
}

TEST_F(BbsHostTest, MenuTwentySevenStoresTheCallersNote) {
    line.type("Please call\r\nmy data line.\r\r");
    host().runMenuFunction(27, "0 /T=Sysop, /S=Ringcheck not wanted");
    EXPECT_NE(line.sent.find("Message to: Sysop"), std::string::npos);
    EXPECT_NE(line.sent.find("Subject:    Ringcheck not wanted"), std::string::npos);
    EXPECT_EQ(folder.read("messages.txt"),
              "Area:    0\nFrom:    Jane Caller\nTo:      Sysop\nSubject: Ringcheck not wanted\n"
              "Date:    " +
                  formatLocalTime(clock.wall) + "\n  Please call\n  my data line.\n\n");
}

TEST_F(BbsHostTest, AnEmptyNoteSavesNothing) {
    line.type("\r");
    host().runMenuFunction(27, "0 /T=Sysop, /S=Ringcheck");
    EXPECT_NE(line.sent.find("no message was saved"), std::string::npos);
    EXPECT_EQ(folder.read("messages.txt"), "");
}

TEST_F(BbsHostTest, ANoteCutOffByTheCallersGoingIsStillSaved) {
    line.type("half a thought\rand");
    EXPECT_THROW(host().runMenuFunction(27, "0 /T=Sysop, /S=Ringcheck"), SessionEnded);
    // The line being typed when the caller went is part of the note too.
    EXPECT_NE(folder.read("messages.txt").find("  half a thought\n  and\n\n"), std::string::npos)
        << folder.read("messages.txt");
}

struct WrapCase {
    std::string typed;
    std::string saved;  // the note's text lines as stored
};

class NoteWrap : public BbsHostTest, public ::testing::WithParamInterface<WrapCase> {};

// A caller who types on past the end of a note line loses nothing: the line
// wraps as in an editor.
TEST_P(NoteWrap, TypingPastTheLineEndWraps) {
    line.type(GetParam().typed + "\r\r");
    host().runMenuFunction(27, "0 /T=Sysop, /S=Ringcheck");
    const std::string notes = folder.read("messages.txt");
    const std::string text = notes.substr(notes.find("\n  ") + 1);
    EXPECT_EQ(text, GetParam().saved + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoteWrap,
    ::testing::Values(
        // the word that crosses the end moves to the next line whole
        WrapCase{std::string(68, 'a') + " bcdefg", "  " + std::string(68, 'a') + "\n  bcdefg\n"},
        // one long word is cut at the end of the line
        WrapCase{std::string(80, 'x'),
                 "  " + std::string(72, 'x') + "\n  " + std::string(8, 'x') + "\n"},
        // Enter right after a wrap keeps the moved word
        WrapCase{std::string(70, 'c') + " de\r", "  " + std::string(70, 'c') + "\n  de\n"}));

// A caller must not be thanked for a note that went nowhere.
TEST_F(BbsHostTest, ANoteThatCannotBeWrittenIsNotCalledSaved) {
    session.messagesPath = folder.file("no-such-folder/messages.txt");
    line.type("Please call\r\r");
    host().runMenuFunction(27, "0 /T=Sysop, /S=Ringcheck");
    EXPECT_EQ(line.sent.find("has been saved"), std::string::npos) << line.sent;
    EXPECT_NE(line.sent.find("your message could not be saved"), std::string::npos) << line.sent;
    EXPECT_NE(log().find("cannot write a note to " + session.messagesPath + " from Jane Caller"),
              std::string::npos);
}

TEST_F(BbsHostTest, OtherMenuFunctionsAreLoggedAndIgnored) {
    host().runMenuFunction(3, "x");
    EXPECT_NE(log().find("menu function 3 is not offered"), std::string::npos);
}

}  // namespace
}  // namespace bbshost

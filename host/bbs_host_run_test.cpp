// The bbs-host program as a whole, on a board in a temporary folder, with a
// script module that calls every host operation.  Keys come from a pipe, as
// a script would give them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

struct HostRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs bbs-host with `args`, `input` on its standard input.  Gives up (and
// kills it) after a minute, so a hang fails the test instead of stalling it.
// A text data file with every block the module looks up, each one line.
std::string everyBlock() {
    std::string blocks;
    for (int key = 1; key <= 21; ++key) {
        char line[16];
        std::snprintf(line, sizeof line, "MSG%02d\n", key);
        blocks += std::string(line) + "Some text.\n*\n";
    }
    return blocks;
}

HostRun runHost(const test_support::TempDir& folder, std::vector<std::string> args,
                const std::string& input, const std::string& program = BBS_HOST_PATH) {
    folder.write(".stdin", input);
    args.insert(args.begin(), program);
    const test_support::Ended ended = test_support::runProgram(
        args, {}, folder.file(".stdout"), folder.file(".stderr"), 60, folder.file(".stdin"));
    if (!ended.finished) {
        ADD_FAILURE() << "bbs-host did not end within a minute";
    }
    HostRun run;
    run.status = ended.exitCode;
    run.out = folder.read(".stdout");
    run.err = folder.read(".stderr");
    return run;
}

class BbsHostRun : public ::testing::Test {
  protected:
    BbsHostRun() {
        board.write("users.ini",
                    "; the board's callers\n[user 0]\nname=Sysop\nlevel=255\n\n"
                    "[user 1]\nname=Jane Caller\nlevel=10\nflags=A\nvoice=555-0101\n"
                    "data=555-0102\ncity=Springfield\n");
        board.write("settings.ini", "[zunk]\nBBSNAME=Test Board\nDELAY=5 \n");
        copyModule("scriptmod.so");
    }
    void copyModule(const std::string& as) { copyFile(SCRIPT_MODULE_PATH, board, as); }
    static void copyFile(const char* from, const test_support::TempDir& to, const std::string& as) {
        const std::string text = test_support::readFile(from);
        ASSERT_FALSE(text.empty()) << "cannot read " << from;
        to.write(as, text);
    }
    // bbs-host for user 1 on the board, running the script module.
    std::vector<std::string> hostArgs() const {
        return {BBS_HOST_PATH, "--board", board.path(), "--user", "1", "scriptmod"};
    }
    HostRun session(const std::string& script, const std::string& input,
                    std::vector<std::string> extra = {}) {
        board.write("script.txt", script);
        std::vector<std::string> args = {"--board", board.path(), "--user",  "1",
                                         "--port",  "2",          "--speed", "2400"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("scriptmod");
        return runHost(board, args, input);
    }

    test_support::TempDir board;
};

TEST_F(BbsHostRun, AQuietEndGivesZeroAndKeepsTheModulesChanges) {
    HostRun run =
        session("print hello\\n\ncolor 3\nchoice YN\ninput 15\nflags C0000000\nlevel 42\nend\n",
                "xnabc\x7f"
                "d\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("[module scriptmod]"), std::string::npos);
    EXPECT_NE(run.out.find("hello\r\n"), std::string::npos);
    EXPECT_NE(run.out.find("\x1b[0;36m"), std::string::npos);
    EXPECT_NE(run.out.find("[choice=N]"), std::string::npos);
    EXPECT_NE(run.out.find("[input=abd]"), std::string::npos);
    const std::string users = board.read("users.ini");
    EXPECT_EQ(users,
              "; the board's callers\n[user 0]\nname=Sysop\nlevel=255\n\n"
              "[user 1]\nname=Jane Caller\nlevel=42\nflags=AB\nvoice=555-0101\n"
              "data=555-0102\ncity=Springfield\n");
    EXPECT_NE(board.read("bbs.log").find("session ended: the module ended, caller online"),
              std::string::npos);
    // At the sysop's own terminal the summary is on standard error as well.
    EXPECT_EQ(run.err,
              "bbs-host: session ended: the module ended, caller online (exit status 0)\n");
}

// A quiet end whose record could not be written is no success: status 3,
// and bbs.log says why.  (A lock file the host cannot open stops even root.)
TEST_F(BbsHostRun, AQuietEndWhoseRecordCannotBeWrittenGivesThree) {
    ASSERT_TRUE(board.makeFolder("users.ini.lock"));
    const std::string before = board.read("users.ini");
    HostRun run = session("flags C0000000\nend\n", "");
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(board.read("users.ini"), before);
    EXPECT_NE(
        board.read("bbs.log").find("cannot write user 1 back: users.ini.lock: cannot be "
                                   "written (not a regular file (a FIFO, a device or a folder))"),
        std::string::npos)
        << board.read("bbs.log");
    // A session that changed nothing has nothing to lose: 0.
    EXPECT_EQ(session("end\n", "").status, 0);
}

TEST_F(BbsHostRun, HangUpAndEndOfInputGiveTen) {
    EXPECT_EQ(session("hangup\n", "").status, 10);
    HostRun gone = session("key\nprint never shown\n", "");
    EXPECT_EQ(gone.status, 10);
    EXPECT_EQ(gone.out.find("never shown"), std::string::npos);
    EXPECT_NE(board.read("bbs.log").find("the caller is gone (end of input)"), std::string::npos);
}

TEST_F(BbsHostRun, ServicesSeeTheBoard) {
    HostRun run = session(
        "setting zunk DELAY 10\nsetting zunk NONE 10\nread 1\nrecord\ntime\nlog a\\nb\n"
        "menu 27 0 /T=Sysop, /S=Ringcheck\nend\n",
        "a note\n\n", {"--minutes", "7"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("[setting DELAY=5 ]"), std::string::npos);
    EXPECT_NE(run.out.find("[setting NONE absent]"), std::string::npos);
    EXPECT_NE(run.out.find("[read name=Jane Caller level=10 flags=80000000 voice=555-0101 "
                           "data=555-0102]"),
              std::string::npos);
    EXPECT_NE(run.out.find("[record=1]"), std::string::npos);
    // Seven minutes, less whatever start-up took.
    EXPECT_TRUE(run.out.find("[time=6]") != std::string::npos ||
                run.out.find("[time=7]") != std::string::npos);
    EXPECT_NE(board.read("bbs.log").find(" a?b\n"), std::string::npos);
    EXPECT_NE(board.read("messages.txt").find("From:    Jane Caller\n"), std::string::npos);
}

// The caller's number goes to the program as one argument: shell characters
// in it run nothing.
TEST_F(BbsHostRun, MenuSevenRunsAProgramDirectly) {
    board.write("echoargs", "#!/bin/sh\necho \"args: $*\"\necho oops >&2\nexit 7\n");
    chmod(board.file("echoargs").c_str(), 0755);
    HostRun run =
        session("menu 7 *N*H*Qechoargs.exe *P *B 555;touch${IFS}PWNED&&x 5\nerrorlevel\nend\n", "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("[errorlevel=7]"), std::string::npos);
    EXPECT_EQ(run.out.find("args:"), std::string::npos) << "program output reached the caller";
    const std::string programs = board.read("programs.log");
    EXPECT_NE(
        programs.find(" run: " + board.path() + "/echoargs 2 2400 555;touch${IFS}PWNED&&x 5\n"),
        std::string::npos)
        << programs;
    EXPECT_NE(programs.find("args: 2 2400 555;touch${IFS}PWNED&&x 5\noops\n"), std::string::npos);
    EXPECT_NE(programs.find(" exit code 7\n"), std::string::npos);
    EXPECT_NE(access(board.file("PWNED").c_str(), F_OK), 0);
}

// Started with standard input closed, the host must not read keys from
// whatever file it opens next: the caller counts as gone.
TEST_F(BbsHostRun, AClosedStandardInputCountsAsAGoneCaller) {
    board.write("keys.txt", "x");
    board.write("script.txt", "open keys.txt\nkey\nprint never shown\n");
    test_support::Stdio stdio;
    stdio.closeIn = true;
    stdio.outFile = board.file(".stdout");
    const test_support::Ended ended =
        test_support::waitProgram(test_support::startProgram(hostArgs(), {}, stdio), 60);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_EQ(board.read(".stdout").find("never shown"), std::string::npos);
}

class BbsHostSignalDuringProgram : public BbsHostRun,
                                   public ::testing::WithParamInterface<const char*> {};

// SIGTERM while a program runs reaches the program too, so the session ends
// instead of waiting for it, with status 10 whatever the module does next.
TEST_P(BbsHostSignalDuringProgram, IsPassedOnAndEndsTheSession) {
    // It says when it runs: the signal must come while it does.
    board.write("sleeper", "#!/bin/sh\n: > '" + board.file("started") + "'\nexec sleep 300\n");
    chmod(board.file("sleeper").c_str(), 0755);
    board.write("script.txt", std::string("menu 7 sleeper\nerrorlevel\n") + GetParam());
    int keys[2];
    ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);  // kept open: the caller is there but types nothing
    test_support::Stdio stdio;
    stdio.inFd = keys[0];
    stdio.outFile = board.file(".stdout");
    const pid_t child = test_support::startProgram(hostArgs(), {}, stdio);
    ASSERT_GT(child, 0);
    close(keys[0]);
    // Wait (bounded) until the program runs.
    for (int i = 0; i < 3000 && access(board.file("started").c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(access(board.file("started").c_str(), F_OK), 0) << "the program never ran";
    const test_support::Ended ended = test_support::stopProgram(child, 60);
    close(keys[1]);
    if (!ended.finished) {
        FAIL() << "bbs-host waited for the program despite SIGTERM";
    }
    EXPECT_EQ(ended.exitCode, 10);
    const std::string out = board.read(".stdout");
    EXPECT_NE(out.find("[errorlevel=143]"), std::string::npos) << out;
    EXPECT_EQ(out.find("never shown"), std::string::npos);
    EXPECT_NE(board.read("programs.log").find(" exit code 143\n"), std::string::npos);
    EXPECT_NE(board.read("bbs.log").find("stopped by a signal"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, BbsHostSignalDuringProgram,
                         ::testing::Values(
                             // the module then waits for a key: the wait ends the session
                             "key\nprint never shown\n",
                             // the module then ends quietly: still no caller online
                             "end\n"));

// A caller who stops reading (the output backs up and the host's write
// blocks) must not keep SIGTERM from ending the session.
TEST_F(BbsHostRun, ATerminationSignalEndsTheSessionWhileOutputIsStuck) {
    std::string script;
    for (int i = 0; i < 300; ++i) {
        script += "print " + std::string(1000, 'x') + "\n";
    }
    board.write("script.txt", script + "key\n");
    int screen[2];
    int keys[2];
    ASSERT_EQ(pipe2(screen, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
    test_support::Stdio stdio;
    stdio.inFd = keys[0];
    stdio.outFd = screen[1];
    stdio.errFile = board.file(".stderr");
    const pid_t child = test_support::startProgram(hostArgs(), {}, stdio);
    ASSERT_GT(child, 0);
    close(keys[0]);
    close(screen[1]);
    // Wait (bounded) until the pipe to the "caller" is mostly full and has
    // stopped filling for 200 ms: the host is stuck in its write (its pieces
    // are gathered, so the last one may not fit in what is left).
    int queued = 0;
    int steady = 0;
    for (int i = 0; i < 3000 && !(queued >= 49152 && steady >= 20); ++i) {
        int now = 0;
        ioctl(screen[0], FIONREAD, &now);
        steady = now == queued ? steady + 1 : 0;
        queued = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(queued, 49152) << "the output never backed up";
    const test_support::Ended ended = test_support::stopProgram(child, 60);
    close(keys[1]);
    close(screen[0]);
    if (!ended.finished) {
        FAIL() << "bbs-host stayed stuck writing despite SIGTERM";
    }
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_NE(board.read("bbs.log").find("stopped by a signal"), std::string::npos);
}

TEST_F(BbsHostRun, TheModuleGetsItsNameAndArgument) {
    board.write("other.txt", "print [other script]\\n\nend\n");
    copyModule("renamed.so");
    HostRun run =
        runHost(board, {"--board", board.path(), "--user", "1", "renamed", "other.txt"}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("[module renamed]"), std::string::npos);
    EXPECT_NE(run.out.find("[other script]"), std::string::npos);
}

// DOS names have no letter case: "SCRIPTMOD.so" finds ScriptMod.so, and the
// module gets the name as given, without ".so".  Two files that fit in
// other case and none exactly are refused, naming both.
TEST_F(BbsHostRun, TheModuleIsFoundInAnyLetterCase) {
    ASSERT_EQ(unlink(board.file("scriptmod.so").c_str()), 0);
    copyModule("ScriptMod.so");
    board.write("script.txt", "end\n");
    HostRun run = runHost(board, {"--board", board.path(), "--user", "1", "SCRIPTMOD.so"}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("[module SCRIPTMOD]"), std::string::npos) << run.out;

    copyModule("scriptMOD.so");
    HostRun two = runHost(board, {"--board", board.path(), "--user", "1", "scriptmod"}, "");
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("module scriptmod.so: 2 files in " + board.path()), std::string::npos)
        << two.err;
    EXPECT_NE(two.err.find("ScriptMod.so"), std::string::npos) << two.err;
    EXPECT_NE(two.err.find("scriptMOD.so"), std::string::npos) << two.err;
}

// MODULE.so is taken from the board folder when it is there, and only then
// from the folder of the bbs-host program.  A copy of bbs-host in a folder
// of its own shows which: the board's copy here is broken.
TEST_F(BbsHostRun, TheModuleIsLookedForInTheBoardThenBesideTheHost) {
    test_support::TempDir hostFolder;
    copyFile(BBS_HOST_PATH, hostFolder, "bbs-host");
    ASSERT_EQ(chmod(hostFolder.file("bbs-host").c_str(), 0755), 0);
    copyFile(SCRIPT_MODULE_PATH, hostFolder, "scriptmod.so");
    board.write("script.txt", "end\n");
    const std::vector<std::string> args = {"--board", board.path(), "--user", "1", "scriptmod"};

    board.write("scriptmod.so", "not a shared object");
    HostRun boardFirst = runHost(board, args, "", hostFolder.file("bbs-host"));
    EXPECT_EQ(boardFirst.status, 2);
    EXPECT_NE(boardFirst.err.find("cannot load " + board.file("scriptmod.so")), std::string::npos)
        << boardFirst.err;

    ASSERT_EQ(unlink(board.file("scriptmod.so").c_str()), 0);
    HostRun beside = runHost(board, args, "", hostFolder.file("bbs-host"));
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_NE(beside.out.find("[module scriptmod]"), std::string::npos);
}

struct ProgramFault {
    const char* name;
    const char* text;  // the file's content, made executable ("" for no file)
    const char* errorLevel;
    const char* logged;
};

class BbsHostProgramFaults : public BbsHostRun,
                             public ::testing::WithParamInterface<ProgramFault> {};

// A program that cannot run gives a non-zero error level, a log line and a
// note in programs.log, and the module goes on.
TEST_P(BbsHostProgramFaults, GiveANonZeroErrorLevelAndALogLine) {
    if (GetParam().text[0] != '\0') {
        board.write(GetParam().name, GetParam().text);
        ASSERT_EQ(chmod(board.file(GetParam().name).c_str(), 0755), 0);
    }
    HostRun run =
        session(std::string("menu 7 *N") + GetParam().name + " *P\nerrorlevel\nend\n", "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(GetParam().errorLevel), std::string::npos) << run.out;
    EXPECT_NE(board.read("bbs.log").find(GetParam().logged), std::string::npos)
        << board.read("bbs.log");
    EXPECT_NE(board.read("programs.log").find(" run: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, BbsHostProgramFaults,
                         ::testing::Values(
                             // found nowhere: not in the board, beside bbs-host or on PATH
                             ProgramFault{"no-such-program.exe", "", "[errorlevel=127]",
                                          "cannot run no-such-program.exe: not found"},
                             // found, executable, but no program the system can start
                             ProgramFault{"notaprogram", "plain text, no #! line\n",
                                          "[errorlevel=126]", "cannot start "}));

struct BoardFault {
    const char* file;  // written into the board ("" for none)
    const char* text;
    const char* message;  // expected on standard error
};

class BbsHostBoardFaults : public BbsHostRun, public ::testing::WithParamInterface<BoardFault> {};

TEST_P(BbsHostBoardFaults, StopWithStatusTwoNamingFileAndLine) {
    if (GetParam().file[0] != '\0') {
        board.write(GetParam().file, GetParam().text);
    } else {
        ::remove(board.file("users.ini").c_str());
    }
    HostRun run = session("print should not run\n", "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("SECRET"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("should not run"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BbsHostBoardFaults,
    ::testing::Values(
        // a settings line without "="
        BoardFault{"settings.ini", "[zunk]\nDELAY 5\n",
                   "/settings.ini:2: line is not a comment, a [section] or KEY=value"},
        // a level that does not fit 16 bits
        BoardFault{"users.ini", "[user 1]\nname=A\nlevel=70000\n",
                   "/users.ini:3: level is not a number from 0 to 65535"},
        // no record for --user 1
        BoardFault{"users.ini", "[user 0]\nname=A\n",
                   "/users.ini: has no record for this user number (user 1)"},
        // no user file at all
        BoardFault{"", "", "/users.ini: is missing"},
        // a password typed without its "=" in another user's section: the
        // file and line, never the line's text
        BoardFault{"users.ini", "[user 1]\nname=A\n[user 2]\npassword hunter2-SECRET\n",
                   "/users.ini:4: line is not a comment, a [section] or KEY=value\n"}));

// --check reads the board and calls nobody: findings with file and line
// give 1, a clean board 0, and no session is started either way.
TEST_F(BbsHostRun, CheckReportsTheBoardWithoutASession) {
    board.write("settings.ini",
                "[zunk]\nBBSNAME=Test Board\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n");
    // The sysop holds the test flag, so the module leaves them alone.
    board.write("users.ini",
                "[user 0]\nname=Sysop\nlevel=255\nflags=V\n\n[user 1]\nname=Jane\n"
                "level=10\nvoice=555-0101\n");
    const std::string blocks = everyBlock();
    board.write("zunk.dat", blocks);
    HostRun clean = runHost(board, {"--check", "--board", board.path()}, "");
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_NE(clean.out.find("no findings"), std::string::npos) << clean.out;

    board.write("zunk.dat", blocks.substr(blocks.find("MSG02")));
    HostRun findings = runHost(board, {"--check", "--board", board.path(), "zunk"}, "");
    EXPECT_EQ(findings.status, 1) << findings.out << findings.err;
    EXPECT_NE(findings.out.find("zunk.dat: MSG01 is missing"), std::string::npos) << findings.out;
    EXPECT_NE(access(board.file("bbs.log").c_str(), F_OK), 0) << "a check must not start a session";

    // The module file as a session would load it: the board's copy first.
    board.write("zunk.so", "not a module");
    HostRun badModule = runHost(board, {"--check", "--board", board.path(), "zunk"}, "");
    EXPECT_EQ(badModule.status, 1);
    EXPECT_NE(badModule.out.find("zunk.so: cannot load " + board.file("zunk.so")),
              std::string::npos)
        << badModule.out;

    HostRun noBoard = runHost(board, {"--check", "--board", board.file("nothere")}, "");
    EXPECT_EQ(noBoard.status, 2);
    EXPECT_NE(noBoard.err.find("board folder"), std::string::npos);
}

struct WrongLine {
    std::vector<std::string> args;
    const char* message;  // the whole of standard error
};

class BbsHostWrongLines : public BbsHostRun, public ::testing::WithParamInterface<WrongLine> {};

// What a sysop sees for a mistyped command: one line, status 2, no session.
TEST_P(BbsHostWrongLines, GiveOneLineAndStatusTwo) {
    HostRun run = runHost(board, GetParam().args, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, GetParam().message);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(access(board.file("bbs.log").c_str(), F_OK), 0) << "a session was started";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BbsHostWrongLines,
    ::testing::Values(
        // a mistyped option
        WrongLine{{"--bord", "x", "scriptmod"},
                  "bbs-host: unknown option --bord (see bbs-host --help)\n"},
        // no module at all
        WrongLine{{"--user", "1"}, "bbs-host: no MODULE given (see bbs-host --help)\n"},
        // a value that is not a number
        WrongLine{{"--port", "COM1", "scriptmod"},
                  "bbs-host: option --port wants a whole number from 0 to 255, not \"COM1\" "
                  "(see bbs-host --help)\n"}));

TEST_F(BbsHostRun, CommandLineAndModuleFaultsGiveTwo) {
    HostRun bad = runHost(board, {"--board", board.path(), "--speed", "fast", "scriptmod"}, "");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("option --speed wants a whole number"), std::string::npos);
    HostRun missing = runHost(board, {"--board", board.path(), "--user", "1", "nomodule"}, "");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("module nomodule.so not found"), std::string::npos);
    HostRun noBoard = runHost(board, {"--board", board.file("nothere"), "scriptmod"}, "");
    EXPECT_EQ(noBoard.status, 2);
    EXPECT_NE(noBoard.err.find("board folder"), std::string::npos);
    board.write("broken.so", "not a shared object");
    HostRun broken = runHost(board, {"--board", board.path(), "--user", "1", "broken"}, "");
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("cannot load"), std::string::npos);
    HostRun help = runHost(board, {"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: bbs-host"), std::string::npos);
}

}  // namespace
}  // namespace bbshost

namespace bbshost {
namespace {

// --check judges the board as its user and the dial-out device of every
// kind of board: the real bbs-host, as the BBS's user (setpriv, as root) or
// with the device its mode would use.
struct CheckAsRun {
    const char* name;
    bool asNobody;                  // run through setpriv as nobody
    std::vector<std::string> args;  // after --check --board BOARD
    std::vector<std::string> env;
    // A line of the report; "BOARD" stands for the board folder.
    std::string line;
    const char* checked;  // a checked: line the report holds, or null
};

void PrintTo(const CheckAsRun& c, std::ostream* os) {
    *os << c.name;
}

class CheckAsItRuns : public ::testing::TestWithParam<CheckAsRun> {};

TEST_P(CheckAsItRuns, FindsWhatASessionWouldFailOn) {
    const CheckAsRun& c = GetParam();
    if (c.asNobody && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to run as nobody";
    }
    test_support::TempDir board;
    // The board a root sysop set up: root's, mode 755, clean for root.
    ASSERT_EQ(::chmod(board.path().c_str(), 0755), 0);
    board.write("settings.ini", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n");
    board.write("users.ini", "[user 1]\nname=Jane\nflags=A\nvoice=555-0101\ndata=555-0102\n");
    board.write("zunk.dat", everyBlock());
    for (const char* name : {"settings.ini", "users.ini", "zunk.dat"}) {
        ASSERT_EQ(::chmod(board.file(name).c_str(), 0644), 0);
    }
    std::vector<std::string> args;
    if (c.asNobody) {
        args = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }
    args.insert(args.end(), {BBS_HOST_PATH, "--check", "--board", board.path()});
    args.insert(args.end(), c.args.begin(), c.args.end());
    test_support::TempDir out;
    const test_support::Ended ended =
        test_support::runProgram(args, c.env, out.file("stdout"), out.file("stderr"), 60);
    ASSERT_TRUE(ended.finished) << "bbs-host --check did not end";
    const std::string report = out.read("stdout");
    EXPECT_EQ(ended.exitCode, 1) << report << out.read("stderr");
    std::string line = c.line;
    for (auto at = line.find("BOARD"); at != std::string::npos; at = line.find("BOARD", at)) {
        line.replace(at, 5, board.path());
    }
    EXPECT_NE(("\n" + report).find("\n" + line + "\n"), std::string::npos) << report;
    if (c.checked != nullptr) {
        EXPECT_NE(report.find(std::string("\nchecked: ") + c.checked), std::string::npos) << report;
    }
    EXPECT_NE(::access(board.file("bbs.log").c_str(), F_OK), 0) << "a check writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckAsItRuns,
    ::testing::Values(
        // run as the BBS's user on a board root owns: the session would fail
        // with nothing in any log, so the check says it and the fix
        CheckAsRun{"BoardOfRootAsNobody",
                   true,
                   {},
                   {},
                   "BOARD: nobody cannot write it (Permission denied): a session makes "
                   "users.ini's new copy, users.ini.lock, bbs.log, programs.log and messages.txt "
                   "in it; without them it fails and leaves no trace (owned by root:root, mode "
                   "755: chown nobody BOARD, or give it a group nobody is in and chmod g+w)",
                   "as user nobody (uid 65534)"},
        // the terminal's own modem (FOSSIL_PORT0) at --speed 2400
        CheckAsRun{"TerminalModemMissing",
                   false,
                   {"--speed", "2400"},
                   {"FOSSIL_PORT0=/dev/ttyUSB7"},
                   "FOSSIL_PORT0: the dial-out device /dev/ttyUSB7: No such file or directory: "
                   "the dialer cannot open it and the caller reads \"Fossil driver not loaded.\"",
                   "the dial-out modem on FOSSIL port 1 at 2400 bps: /dev/ttyUSB7 (FOSSIL_PORT0)"},
        // a line board's line
        CheckAsRun{"LineMissing",
                   false,
                   {"--line", "/dev/ttyUSB7"},
                   {},
                   "--line: the line /dev/ttyUSB7: No such file or directory: bbs-host refuses "
                   "it",
                   "the line /dev/ttyUSB7, which the session lends the dialer for the call-back"},
        // a line that is no terminal
        CheckAsRun{"LineNoTerminal",
                   false,
                   {"--line", "/dev/null"},
                   {},
                   "--line: the line /dev/null: not a terminal: bbs-host refuses it",
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bbshost

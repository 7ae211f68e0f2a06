// docs/door.md holds the install notes' examples; this test holds them to
// what the door does: the external-program entry's command line starts the
// door on a sample drop file, the dial-out set is read as the notes say,
// and every GRANT entry is one the door accepts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/door/dial_out.h"
#include "host/door/grant_program.h"
#include "host/door/testing/sample_door_sys.h"
#include "host/board/settings_file.h"
#include "tests/support/demo_board.h"
#include "tests/support/programs.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace test_support;
using bbshost::door::testing::joinDoorSys;
using bbshost::door::testing::sampleDoorSysLines;

constexpr double kStep = 30;

std::string notes() {
    return readFile(PROJECT_SOURCE_DIR "/docs/door.md");
}

// The indented block after the line holding `marker`, without its indent.
std::vector<std::string> blockAfter(const std::string& marker) {
    std::istringstream in(notes());
    std::vector<std::string> block;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        if (!found) {
            found = line.find(marker) != std::string::npos;
            continue;
        }
        if (line.rfind("    ", 0) == 0) {
            block.push_back(line.substr(4));
        } else if (!block.empty()) {
            break;
        }
    }
    return block;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

TEST(DoorNotes, TheEntrysCommandLineStartsTheDoorOnASampleDropFile) {
    std::string commandLine;
    for (const std::string& row : blockAfter("door-entry")) {
        if (row.rfind("Command Line", 0) == 0) {
            commandLine = row.substr(std::string("Command Line").size());
        }
    }
    ASSERT_FALSE(commandLine.empty()) << "no Command Line row in docs/door.md";
    DemoBoard board;
    ASSERT_EQ(unlink(board.file("users.ini").c_str()), 0);
    ASSERT_TRUE(board.dir().makeFolder("node1"));
    const std::string dropFile = board.dir().file("node1/DOOR.SYS");
    const std::string original = joinDoorSys(sampleDoorSysLines());
    ASSERT_TRUE(writeFile(dropFile, original));
    // The notes' paths become this build's program, the sample and the board.
    std::vector<std::string> argv;
    for (const std::string& word : words(commandLine)) {
        argv.push_back(word == "/usr/local/bin/bbs-host" ? programPath("bbs-host")
                       : word == "%f"                    ? dropFile
                       : word == "/srv/ringcheck"        ? board.path()
                                                         : word);
    }
    PtyProgram door;
    ASSERT_TRUE(door.start(argv, {"SBBSNODE="})) << door.error();
    ASSERT_TRUE(door.expect("call you back now? [Y/N]", kStep)) << door.transcript();
    ASSERT_TRUE(door.send("n"));
    ASSERT_TRUE(door.expect("leave a note for the sysop? [Y/N]", kStep)) << door.transcript();
    ASSERT_TRUE(door.send("n"));
    ASSERT_TRUE(door.expect("Press any key to hang up", kStep)) << door.transcript();
    ASSERT_TRUE(door.send("x"));
    const Ended ended = door.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    struct stat info {};
    EXPECT_EQ(stat(board.dir().file("node1/hangup.now").c_str(), &info), 0);
    EXPECT_EQ(readFile(dropFile), original);
    EXPECT_NE(board.read("bbs.log").find("node 3: "), std::string::npos);
}

TEST(DoorNotes, TheChecksCommandLineAddsTheDoorsFindings) {
    const std::vector<std::string> block = blockAfter("door-check");
    ASSERT_EQ(block.size(), 1u) << "no check command in docs/door.md";
    DemoBoard board;
    ASSERT_EQ(unlink(board.file("users.ini").c_str()), 0);
    ASSERT_TRUE(board.dir().makeFolder("node1"));
    const std::string dropFile = board.dir().file("node1/DOOR.SYS");
    ASSERT_TRUE(writeFile(dropFile, joinDoorSys(sampleDoorSysLines())));
    std::vector<std::string> argv;
    for (const std::string& word : words(block[0])) {
        argv.push_back(word == "bbs-host"               ? programPath("bbs-host")
                       : word == "/sbbs/node1/DOOR.SYS" ? dropFile
                       : word == "/srv/ringcheck"       ? board.path()
                                                        : word);
    }
    const std::string out = board.dir().file("check.out");
    const Ended ended = runProgram(argv, {}, out, board.dir().file("check.err"), kStep);
    ASSERT_TRUE(ended.finished);
    // The demo board has no dial-out line, and a door needs no users.ini.
    EXPECT_EQ(ended.exitCode, 1);
    const std::string report = readFile(out);
    EXPECT_NE(report.find("settings.ini: no dial-out line"), std::string::npos) << report;
    EXPECT_EQ(report.find("users.ini"), std::string::npos) << report;
}

TEST(DoorNotes, TheDialOutSetIsReadAsTheNotesSay) {
    std::string text;
    for (const std::string& line : blockAfter("door-settings")) {
        text += line + "\n";
    }
    bbshost::SettingsFile settings;
    auto error = bbshost::parseSettings(text, "settings.ini", settings);
    ASSERT_FALSE(error) << bbshost::describeBoardError(*error);
    bbshost::door::DialOutLine line;
    ASSERT_FALSE(bbshost::door::chooseDialOutLine(
        std::nullopt, std::nullopt, settings, [](const char*) { return nullptr; }, line));
    EXPECT_EQ(line.port, 1);
    EXPECT_EQ(line.speed, 2400);
    EXPECT_EQ(line.device, "/dev/ttyUSB0");
}

TEST(DoorNotes, EveryGrantEntryIsOneTheDoorAccepts) {
    std::istringstream in(notes());
    int entries = 0;
    for (std::string line; std::getline(in, line);) {
        std::size_t at = line.find("GRANT=/");
        if (at == std::string::npos) {
            continue;
        }
        ++entries;
        std::vector<std::string> argv;
        auto error = bbshost::door::grantArguments(line.substr(at + 6),
                                                   {7, "Jo Caller", 50, 0x80000000u, 3}, argv);
        EXPECT_FALSE(error) << line << ": " << *error;
    }
    // The two packages with a user tool.
    EXPECT_EQ(entries, 2);
}

}  // namespace

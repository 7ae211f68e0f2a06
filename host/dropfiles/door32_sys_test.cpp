#include "host/dropfiles/door32_sys.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/dropfiles/drop_file_read.h"
#include "host/dropfiles/testing/package_samples.h"

namespace bbshost::door {
namespace {

// Synchronet's DOOR32.SYS for a door without standard I/O: its loopback
// socket on line 2.
std::vector<std::string> sampleLines() {
    return {"2", "5", "38400", "Synchronet 3.22a", "7", "Jo Caller", "jo", "100", "60", "1", "3"};
}

std::string joined(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + end;
    }
    return bytes;
}

std::string withLine(int number, const std::string& text) {
    std::vector<std::string> lines = sampleLines();
    lines[static_cast<std::size_t>(number - 1)] = text;
    return joined(lines);
}

struct Door32Case {
    const char* what;
    std::string bytes;
    // Reading when good (line == 0)...
    std::string name = "Jo Caller";
    long minutes = 60;
    long emulation = 1;
    long handle = 5;
    bool seconds = false;  // line 9 taken as seconds, and noted
    // ...or the refusal.
    int line = 0;
    DropFileProblem problem = DropFileProblem::kCannotRead;
};

void PrintTo(const Door32Case& c, std::ostream* out) {
    *out << c.what;
}

Door32Case bad(const char* what, std::string bytes, int line, DropFileProblem problem) {
    Door32Case c{what, std::move(bytes)};
    c.line = line;
    c.problem = problem;
    return c;
}

class Door32Table : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Table, ReadsRightOrNamesTheLine) {
    const Door32Case& c = GetParam();
    DoorSys file;
    DoorCaller caller;
    caller.name = "untouched";
    Door32Facts facts;
    auto result = parseDoor32Sys(c.bytes, "DOOR32.SYS", file, caller, facts);
    if (c.line != 0) {
        ASSERT_FALSE(result) << "accepted";
        EXPECT_EQ(result.fault().line, c.line) << describeDropFileError(result.fault());
        EXPECT_EQ(result.fault().problem, c.problem) << describeDropFileError(result.fault());
        // One line for bbs.log, and nothing taken.
        EXPECT_EQ(describeDropFileError(result.fault()).find('\n'), std::string::npos);
        EXPECT_EQ(caller.name, "untouched");
        EXPECT_TRUE(file.lines.empty());
        return;
    }
    ASSERT_TRUE(result) << describeDropFileError(result.fault());
    EXPECT_EQ(caller.name, c.name);
    EXPECT_EQ(caller.userNumber, 7);
    EXPECT_EQ(caller.level, 100);
    EXPECT_EQ(caller.minutesLeft, c.minutes);
    EXPECT_EQ(caller.node, 3);
    EXPECT_TRUE(caller.voiceNumber.empty());
    EXPECT_TRUE(caller.dataNumber.empty());
    EXPECT_EQ(caller.flags, 0u);
    EXPECT_EQ(facts.emulation, c.emulation);
    EXPECT_EQ(facts.handle, c.handle);
    EXPECT_EQ(facts.timeLeftNote.has_value(), c.seconds);
    // Kept byte for byte, as DOOR.SYS is.
    EXPECT_EQ(doorSysBytes(file), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Door32Table,
    ::testing::Values(
        // Synchronet's socket on line 2
        Door32Case{"synchronet", joined(sampleLines())},
        // CR LF, as DOS packages write it
        Door32Case{"crlf", joined(sampleLines(), "\r\n")},
        // no real name: the alias names the caller
        Door32Case{"alias only", withLine(6, ""), "jo"},
        // ENiGMA's standard I/O
        Door32Case{"handle -1", withLine(2, "-1"), "Jo Caller", 60, 1, -1},
        // the Maximus revival writes the emulation as text
        Door32Case{"text ansi", withLine(10, "ANSI"), "Jo Caller", 60, 1},
        Door32Case{"text ascii", withLine(10, "ascii"), "Jo Caller", 60, 0},
        // WWIV writes seconds: 3600 as minutes would be more than a day
        Door32Case{"wwiv seconds",
                   [] {
                       std::vector<std::string> lines = sampleLines();
                       lines[3] = "WWIV 5.9.0";
                       lines[8] = "3600";
                       return joined(lines);
                   }(),
                   "Jo Caller", 60, 1, 5, true},
        // a day's worth from WWIV could still be minutes: left as it is
        Door32Case{"wwiv a day",
                   [] {
                       std::vector<std::string> lines = sampleLines();
                       lines[3] = "WWIV 5.9.0";
                       lines[8] = "1440";
                       return joined(lines);
                   }(),
                   "Jo Caller", 1440},
        // the last line without its line end
        Door32Case{"no last end",
                   joined(sampleLines()).substr(0, joined(sampleLines()).size() - 1)},
        // cut before the node number
        bad("short", joined({"2", "5", "38400", "x", "7", "Jo", "jo", "100", "60", "1"}), 11,
            DropFileProblem::kMissingLine),
        bad("empty", "", 1, DropFileProblem::kMissingLine),
        // no comm type a package writes
        bad("comm type 3", withLine(1, "3"), 1, DropFileProblem::kNotANumber),
        bad("handle text", withLine(2, "COM1"), 2, DropFileProblem::kNotANumber),
        bad("handle -5", withLine(2, "-5"), 2, DropFileProblem::kNotANumber),
        bad("handle huge", withLine(2, "99999999"), 2, DropFileProblem::kNotANumber),
        // a local session hands over no socket
        bad(
            "local with socket",
            [] {
                std::vector<std::string> lines = sampleLines();
                lines[0] = "0";
                return joined(lines);
            }(),
            2, DropFileProblem::kMakesNoSense),
        bad("user text", withLine(5, "seven"), 5, DropFileProblem::kNotANumber),
        bad("level beyond 16 bits", withLine(8, "65536"), 8, DropFileProblem::kNotANumber),
        // an enormous time left, from a package that writes minutes
        bad("time enormous", withLine(9, "99999999999999"), 9, DropFileProblem::kNotANumber),
        bad("time beyond no limit", withLine(9, "32768"), 9, DropFileProblem::kNotANumber),
        bad("time negative", withLine(9, "-1"), 9, DropFileProblem::kNotANumber),
        bad(
            "wwiv seconds too many",
            [] {
                std::vector<std::string> lines = sampleLines();
                lines[3] = "WWIV 5.9.0";
                lines[8] = "999999999";
                return joined(lines);
            }(),
            9, DropFileProblem::kNotANumber),
        bad("emulation 5", withLine(10, "5"), 10, DropFileProblem::kNotANumber),
        bad("node text", withLine(11, "three"), 11, DropFileProblem::kNotANumber),
        // no name at all: nobody to keep a record for
        bad(
            "no name",
            [] {
                std::vector<std::string> lines = sampleLines();
                lines[5] = "";
                lines[6] = " ";
                return joined(lines);
            }(),
            6, DropFileProblem::kNoName),
        // a terminal escape in the name never reaches a log
        bad("escape in name", withLine(6, "Jo\x1b[2J"), 6, DropFileProblem::kControlCharacter),
        bad("long alias", withLine(7, std::string(80, 'a')), 7, DropFileProblem::kTooLong),
        bad("nul", withLine(4, std::string("Sync\0net", 8)), 4, DropFileProblem::kNulByte)));

TEST(Door32Samples, MysticsFileIsItsCallerOnStandardIo) {
    const std::string bytes = testing::sampleBytes("mystic-1.10.door32.sys");
    ASSERT_FALSE(bytes.empty());
    DoorSys file;
    DoorCaller caller;
    Door32Facts facts;
    auto result = parseDoor32Sys(bytes, "door32.sys", file, caller, facts);
    ASSERT_TRUE(result) << describeDropFileError(result.fault());
    EXPECT_EQ(caller.name, "Test Caller");
    EXPECT_EQ(caller.userNumber, 1);
    EXPECT_EQ(caller.level, 20);
    EXPECT_EQ(caller.minutesLeft, 60);
    EXPECT_EQ(caller.node, 1);
    EXPECT_EQ(facts.commType, 2);
    EXPECT_EQ(facts.handle, 0);  // its pty, standard I/O
    EXPECT_EQ(facts.software, "Mystic 1.10 A38");
    EXPECT_FALSE(facts.timeLeftNote);
}

}  // namespace
}  // namespace bbshost::door

#include "host/dropfiles/door_sys.h"

#include <gtest/gtest.h>

#include "host/dropfiles/testing/sample_door_sys.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using testing::joinDoorSys;
using testing::kSamplePassword;
using testing::sampleDoorSysLines;

constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kC = kA >> 2;

std::vector<std::string> withLine(int number, const std::string& text, int count = 52) {
    std::vector<std::string> lines = sampleDoorSysLines(count);
    lines[static_cast<std::size_t>(number - 1)] = text;
    return lines;
}

// One drop file and what the door must make of it.
struct DropFileCase {
    const char* what;
    std::string bytes;
    // Reading when good (line == 0)...
    std::string name = "Jo Caller";
    std::string voice = "555-0101";
    std::uint16_t level = 100;
    std::uint32_t flags = kA | kC;
    std::size_t lines = 52;
    // ...or the refusal.
    int line = 0;
    DropFileProblem problem = DropFileProblem::kCannotRead;
};

void PrintTo(const DropFileCase& c, std::ostream* out) {
    *out << c.what;
}

DropFileCase good(const char* what, std::string bytes, std::size_t lines = 52) {
    DropFileCase c{what, std::move(bytes)};
    c.lines = lines;
    return c;
}

DropFileCase bad(const char* what, std::string bytes, int line, DropFileProblem problem) {
    DropFileCase c{what, std::move(bytes)};
    c.line = line;
    c.problem = problem;
    return c;
}

class DropFileTable : public ::testing::TestWithParam<DropFileCase> {};

TEST_P(DropFileTable, ReadsRightOrNamesTheLine) {
    const DropFileCase& c = GetParam();
    DoorSys file;
    DoorCaller caller;
    caller.name = "untouched";
    auto result = parseDoorSys(c.bytes, "DOOR.SYS", file, caller);
    if (c.line == 0) {
        ASSERT_TRUE(result) << describeDropFileError(result.fault());
        EXPECT_EQ(caller.name, c.name);
        EXPECT_EQ(caller.voiceNumber, c.voice);
        EXPECT_EQ(caller.level, c.level);
        EXPECT_EQ(caller.flags, c.flags);
        EXPECT_EQ(file.lines.size(), c.lines);
        // Everything comes back byte for byte, line ends and all.
        EXPECT_EQ(doorSysBytes(file), c.bytes);
        return;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().line, c.line);
    EXPECT_EQ(result.fault().problem, c.problem);
    std::string message = describeDropFileError(result.fault());
    EXPECT_EQ(message.rfind("DOOR.SYS:" + std::to_string(c.line) + ": ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(message.find(kSamplePassword), std::string::npos) << message;
    // Nothing of a refused file is taken.
    EXPECT_EQ(caller.name, "untouched");
    EXPECT_TRUE(file.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropFileTable,
    ::testing::Values(
        // the 52-line form with CR LF, as written for a DOS door
        good("52 lines CR LF", joinDoorSys(sampleDoorSysLines(52))),
        // the older 31-line form, LF as for a native door
        good("31 lines LF", joinDoorSys(sampleDoorSysLines(31), "\n"), 31),
        // the last line without its line end stays without one
        good("no end on the last line", joinDoorSys(sampleDoorSysLines(52)) + "extra", 53),
        // lines after 26 are not read: a file cut there is still usable
        good("cut after line 26", joinDoorSys(sampleDoorSysLines(26)), 26),
        // lines missing before the user number: the first missing one is named
        bad("cut after line 19", joinDoorSys(sampleDoorSysLines(19)), 20,
            DropFileProblem::kMissingLine),
        bad("empty file", "", 1, DropFileProblem::kMissingLine),
        // the level must be a number the record can hold
        bad("line 15 no number", joinDoorSys(withLine(15, "sysop")), 15,
            DropFileProblem::kNotANumber),
        bad("line 15 beyond 16 bits", joinDoorSys(withLine(15, "70000")), 15,
            DropFileProblem::kNotANumber),
        bad("line 15 negative", joinDoorSys(withLine(15, "-5")), 15, DropFileProblem::kNotANumber),
        bad("line 15 empty", joinDoorSys(withLine(15, "")), 15, DropFileProblem::kNotANumber),
        [] {
            // an extra first line puts the password where the level belongs
            std::vector<std::string> lines = sampleDoorSysLines(52);
            lines.insert(lines.begin(), "COM1:");
            return bad("shifted by one line", joinDoorSys(lines), 15, DropFileProblem::kNotANumber);
        }(),
        [] {
            // blanks around a number are no fault
            DropFileCase c = good("line 15 padded", joinDoorSys(withLine(15, " 60 ")));
            c.level = 60;
            return c;
        }(),
        bad("node no number", joinDoorSys(withLine(4, "three")), 4, DropFileProblem::kNotANumber),
        bad("minutes no number", joinDoorSys(withLine(19, "lots")), 19,
            DropFileProblem::kNotANumber),
        bad("user number no number", joinDoorSys(withLine(26, "#7")), 26,
            DropFileProblem::kNotANumber),
        // a line of 2,000 characters the door does not read is kept as it is
        good("2000-character location", joinDoorSys(withLine(11, std::string(2000, 'x')))),
        // ...but a name that long does not fit the caller's record
        bad("2000-character name", joinDoorSys(withLine(10, std::string(2000, 'x'))), 10,
            DropFileProblem::kTooLong),
        [] {
            // 79 characters still fit
            DropFileCase c =
                good("79-character name", joinDoorSys(withLine(10, std::string(79, 'n'))));
            c.name = std::string(79, 'n');
            return c;
        }(),
        bad("80-character voice number", joinDoorSys(withLine(12, std::string(80, '5'))), 12,
            DropFileProblem::kTooLong),
        // a NUL byte makes it no text file, wherever it is
        bad("NUL in line 7", joinDoorSys(withLine(7, std::string("Y\0", 2))), 7,
            DropFileProblem::kNulByte),
        bad("NUL in the password", joinDoorSys(withLine(14, std::string("pw\0pw", 5))), 14,
            DropFileProblem::kNulByte),
        // a control character in the name would act on the caller's screen
        bad("escape in the name", joinDoorSys(withLine(10, "Jo\x1b[2JCaller")), 10,
            DropFileProblem::kControlCharacter),
        bad("tab in the name", joinDoorSys(withLine(10, "Jo\tCaller")), 10,
            DropFileProblem::kControlCharacter),
        // a lone CR is no line end; in a number it would reach the modem
        bad("lone CR in the data number", joinDoorSys(withLine(13, "555\r0102")), 13,
            DropFileProblem::kControlCharacter),
        [] {
            // an empty number is read as empty (the checker warns about it)
            DropFileCase c = good("no voice number", joinDoorSys(withLine(12, "")));
            c.voice = "";
            return c;
        }(),
        [] {
            // the older form's conference list holds no letters, so no flags
            DropFileCase c = good("conference list", joinDoorSys(withLine(23, "1,2,3,4,5,6,7")));
            c.flags = 0;
            return c;
        }(),
        [] {
            // any letters, in either case and any column, are flags
            DropFileCase c = good("letters anywhere", joinDoorSys(withLine(23, "z  b")));
            c.flags = (kA >> 25) | (kA >> 1);
            return c;
        }(),
        [] {
            // each line keeps its own end, in a file that mixes them
            DropFileCase c = good("mixed line ends", joinDoorSys(sampleDoorSysLines(26), "\n") +
                                                         joinDoorSys({"Z", "0"}, "\r\n"));
            c.lines = 28;
            return c;
        }(),
        [] {
            // bytes above 127 are a code page 437 name, not control characters
            DropFileCase c = good("code page 437 name", joinDoorSys(withLine(10, "J\x94rg")));
            c.name = "J\x94rg";
            return c;
        }()));

TEST(DropFile, ReadsEveryFieldTheDoorUses) {
    DoorSys file;
    DoorCaller caller;
    ASSERT_TRUE(parseDoorSys(joinDoorSys(sampleDoorSysLines()), "DOOR.SYS", file, caller));
    EXPECT_EQ(caller.name, "Jo Caller");
    EXPECT_EQ(caller.voiceNumber, "555-0101");
    EXPECT_EQ(caller.dataNumber, "555-0102");
    EXPECT_EQ(caller.level, 100);
    EXPECT_EQ(caller.minutesLeft, 45);
    EXPECT_EQ(caller.flags, kA | kC);
    EXPECT_EQ(caller.userNumber, 7);
    EXPECT_EQ(caller.node, 3);
    // The password stays where it was, for the write-back alone.
    EXPECT_EQ(file.lines[kPasswordLine - 1].text, kSamplePassword);
}

TEST(DropFile, AFileLargerThanAnyDropFileIsRefusedAsAWhole) {
    DoorSys file;
    DoorCaller caller;
    std::string huge = joinDoorSys(withLine(11, std::string(kMaxDropFileBytes, 'x')));
    auto result = parseDoorSys(huge, "DOOR.SYS", file, caller);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, DropFileProblem::kTooLarge);
    EXPECT_EQ(result.fault().line, 0);
    EXPECT_EQ(describeDropFileError(result.fault()).rfind("DOOR.SYS: too large", 0), 0u);
}

TEST(DropFile, MessagesNameTheFieldAndItsRange) {
    DoorSys file;
    DoorCaller caller;
    auto result =
        parseDoorSys(joinDoorSys(withLine(15, "sysop")), "/bbs/node3/DOOR.SYS", file, caller);
    ASSERT_FALSE(result);
    EXPECT_EQ(describeDropFileError(result.fault()),
              "/bbs/node3/DOOR.SYS:15: the security level is not a whole number from 0 to 65535");
    result = parseDoorSys(joinDoorSys(sampleDoorSysLines(19)), "door.sys", file, caller);
    ASSERT_FALSE(result);
    EXPECT_EQ(describeDropFileError(result.fault()),
              "door.sys:20: the file ends before this line (it has 19 lines; the door reads up to "
              "line 26, the user number)");
    result = parseDoorSys(joinDoorSys(withLine(10, "Jo\x1b")), "door.sys", file, caller);
    ASSERT_FALSE(result);
    EXPECT_EQ(describeDropFileError(result.fault()),
              "door.sys:10: the caller's name holds a control character");
}

constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kZ = kA >> 25;
constexpr std::uint32_t kFlag1 = 1u << 5;
constexpr std::uint32_t kFlag6 = 1u;

struct Read {
    DoorSys file;
    DoorCaller caller;
};

Read readOf(const std::string& bytes) {
    Read read;
    auto result = parseDoorSys(bytes, "DOOR.SYS", read.file, read.caller);
    EXPECT_TRUE(result) << describeDropFileError(result.fault());
    return read;
}

std::vector<std::string> linesOf(const std::string& bytes, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t at = bytes.find(end, start);
        lines.push_back(bytes.substr(start, at - start));
        start = at + end.size();
    }
    return lines;
}

TEST(FlagColumns, EachLetterInItsOwnColumnABlankOtherwise) {
    EXPECT_EQ(flagColumns(0), std::string(26, ' '));
    EXPECT_EQ(flagColumns(kA | kC | kV | kZ), "A C                  V   Z");
    EXPECT_EQ(flagColumns(0xFFFFFFFFu), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // flags 1-6 have no column
    EXPECT_EQ(flagColumns(kFlag1 | kFlag6), std::string(26, ' '));
}

TEST(DoorSysWrite, NothingChangedGivesTheFileBackByteForByte) {
    std::string bytes = joinDoorSys(sampleDoorSysLines()) + "no end";
    Read read = readOf(bytes);
    EXPECT_EQ(doorSysWithGrant(read.file, read.caller, read.caller.level, read.caller.flags),
              bytes);
    // flags 1-6 cannot be written, so granting only them changes nothing either
    EXPECT_EQ(
        doorSysWithGrant(read.file, read.caller, read.caller.level, read.caller.flags | kFlag1),
        bytes);
}

TEST(DoorSysWrite, LevelAndFlagsGoToLines15And23AndNothingElseMoves) {
    for (const std::string end : {"\r\n", "\n"}) {
        std::vector<std::string> lines = sampleDoorSysLines();
        lines[22] = "1,2,3";  // the older form: rewritten as columns once the flags change
        Read read = readOf(joinDoorSys(lines, end));
        std::string written = doorSysWithGrant(read.file, read.caller, 50, kA | kV);
        std::vector<std::string> expected = lines;
        expected[kLevelLine - 1] = "50";
        expected[kFlagsLine - 1] = "A                    V    ";
        EXPECT_EQ(written, joinDoorSys(expected, end))
            << "line end " << (end.size() == 2 ? "CRLF" : "LF");
        EXPECT_EQ(linesOf(written, end).size(), 52u);
    }
}

TEST(DoorSysWrite, EachLineKeepsItsOwnEnd) {
    std::string bytes = joinDoorSys(sampleDoorSysLines(22), "\n") +
                        joinDoorSys({"A", "1", "12/31/99", "7"}, "\r\n");
    Read read = readOf(bytes);
    std::string written = doorSysWithGrant(read.file, read.caller, 100, kZ);
    std::string expected = bytes;
    std::size_t at = expected.find("\nA\r\n");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at + 1, 1, flagColumns(kZ));
    EXPECT_EQ(written, expected);
}

}  // namespace

}  // namespace bbshost::door

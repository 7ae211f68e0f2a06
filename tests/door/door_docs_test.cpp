// docs/door.md holds the install notes' examples; this test holds them to
// what the door does: each package's entry, exactly as written, starts the
// door on the drop file that package really wrote (tests/door/samples/),
// with the settings the notes give that package; Synchronet's lines fit its
// 100-character field; the installer file of the demo board does the same;
// the dial-out set is read as the notes say, and every GRANT entry is one
// the door accepts.  Every path of bbs-host in the notes, the README, the
// man pages and the installer file is the Debian package's /usr/bin, but
// for the one note on cmake --install; the entries are run with this
// build's program in its place, so a line the program refuses fails here.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/config/board_config.h"
#include "host/dialout/dial_out.h"
#include "host/dropfiles/testing/package_samples.h"
#include "host/dropfiles/testing/sample_door_sys.h"
#include "tests/support/demo_board.h"
#include "tests/support/programs.h"
#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace test_support;
using bbshost::door::testing::joinDoorSys;
using bbshost::door::testing::sampleBytes;
using bbshost::door::testing::sampleDoorSysLines;

constexpr double kStep = 30;
// Where the Debian package installs the program; the entries name it.
constexpr const char* kInstalled = "/usr/bin/bbs-host";
// Synchronet's command-line field; a longer line is cut.
constexpr std::size_t kSynchronetCommandLine = 100;

// Sets the file's times `seconds` into the past.
void ageFile(const std::string& path, long seconds) {
    struct timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string notes() {
    return readFile(PROJECT_SOURCE_DIR "/docs/door.md");
}

// The indented block after the line of `text` holding `marker`, without
// its indent.
std::vector<std::string> blockIn(const std::string& text, const std::string& marker) {
    std::istringstream in(text);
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

std::vector<std::string> blockAfter(const std::string& marker) {
    return blockIn(notes(), marker);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// The value after "KEY" in a block row ("cmd=...", "Command Line   ...").
std::string valueOf(const std::vector<std::string>& block, const std::string& key) {
    for (std::string row : block) {
        row.erase(0, row.find_first_not_of(" \t"));
        if (row.rfind(key, 0) == 0) {
            std::string value = row.substr(key.size());
            value.erase(0, value.find_first_not_of(" \t=:"));
            return value;
        }
    }
    return "";
}

// A board the way a package's sysop sets it up: the demo board, the notes'
// [bbs-host] block for the package, and the package's node folder holding
// the drop file it wrote.
struct PackageBoard {
    PackageBoard(const std::string& sample, const std::string& dropName,
                 const std::string& settingsMarker) {
        EXPECT_EQ(unlink(board.file("users.ini").c_str()), 0);
        EXPECT_TRUE(board.dir().makeFolder("node1"));
        nodeFolder = board.dir().file("node1") + "/";
        dropFile = nodeFolder + dropName;
        original = sampleBytes(sample);
        EXPECT_TRUE(writeFile(dropFile, original));
        if (!settingsMarker.empty()) {
            std::string set;
            for (const std::string& line : blockAfter(settingsMarker)) {
                set += line + "\n";
            }
            EXPECT_FALSE(set.empty()) << "no " << settingsMarker << " block";
            EXPECT_TRUE(
                writeFile(board.file("settings.ini"), board.read("settings.ini") + "\n" + set));
        }
    }
    DemoBoard board;
    std::string nodeFolder;
    std::string dropFile;
    std::string original;
};

// The documented words with this build's paths: the program, the drop file
// placeholders, the board folder.
std::vector<std::string> asRun(const std::vector<std::string>& documented,
                               const PackageBoard& package) {
    std::vector<std::string> argv;
    for (const std::string& word : documented) {
        std::string run = word == kInstalled ? programPath("bbs-host")
                          : word == "%n"     ? package.nodeFolder
                          : word == "%f" || word == "%R" || word == "{dropFilePath}"
                              ? package.dropFile
                          : word == "/srv/ringcheck" ? package.board.path()
                                                     : word;
        // Mystic's %P: the node's temporary folder, with its trailing slash.
        if (std::size_t at = run.find("%P"); at != std::string::npos) {
            run.replace(at, 2, package.nodeFolder);
        }
        argv.push_back(run);
    }
    return argv;
}

// Runs the door as the package would, in `folder`, and plays a caller who
// gives `number` when asked for one and then declines the call-back: the
// door's hang-up end, asked of the package with hangup.now.
// The last words of a declined call-back: the demo board's zunk.dat, for
// a package that hangs up after the door, and zunk-online.dat's, for one
// that keeps the caller online.
constexpr const char* kHangUpWords = "Press any key to hang up";
constexpr const char* kOnlineWords = "Press any key to go back to the board";

void declineTheCallBack(const std::vector<std::string>& argv, const std::string& folder,
                        const PackageBoard& package, const std::string& number = "",
                        const char* lastWords = kHangUpWords) {
    std::vector<std::string> inFolder = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder};
    inFolder.insert(inFolder.end(), argv.begin(), argv.end());
    PtyProgram door;
    ASSERT_TRUE(door.start(inFolder, {"SBBSNODE="})) << door.error();
    if (!number.empty()) {
        ASSERT_TRUE(door.expect("Your telephone number for the call-back: ", kStep))
            << door.transcript();
        ASSERT_TRUE(door.send(number + "\r"));
    }
    ASSERT_TRUE(door.expect("call you back now? [Y/N]", kStep)) << door.transcript();
    ASSERT_TRUE(door.send("n"));
    ASSERT_TRUE(door.expect("leave a note for the sysop? [Y/N]", kStep)) << door.transcript();
    ASSERT_TRUE(door.send("n"));
    ASSERT_TRUE(door.expect(lastWords, kStep)) << door.transcript();
    if (lastWords != kHangUpWords) {
        // Nothing on the screen promises what the package will not do.
        EXPECT_EQ(door.transcript().find("hang up"), std::string::npos) << door.transcript();
    }
    ASSERT_TRUE(door.send("x"));
    const Ended ended = door.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10) << door.transcript();
    struct stat info {};
    EXPECT_EQ(stat((package.nodeFolder + "hangup.now").c_str(), &info), 0);
    // A refusal changes nothing the package reads.
    EXPECT_EQ(readFile(package.dropFile), package.original);
    EXPECT_NE(package.board.read("bbs.log").find("node 1: "), std::string::npos);
}

TEST(DoorNotes, SynchronetsEntryFitsItsFieldAndStartsTheDoorFromTheNodeFolder) {
    const std::string commandLine = valueOf(blockAfter("door-entry:"), "Command Line");
    ASSERT_FALSE(commandLine.empty()) << "no Command Line row in docs/door.md";
    EXPECT_LE(commandLine.size(), kSynchronetCommandLine) << commandLine;
    // Lower-case names, as the package writes them when asked to.
    PackageBoard package("synchronet-3.22a-gap.DOOR.SYS", "door.sys", "");
    const std::string startUp = valueOf(blockAfter("door-entry:"), "Start-up Directory");
    ASSERT_EQ(startUp, "/srv/ringcheck");
    declineTheCallBack(asRun(words(commandLine), package), package.board.path(), package);
}

TEST(DoorNotes, SynchronetsXtrnIniEntryStartsTheDoorToo) {
    const std::vector<std::string> block = blockAfter("door-entry-xtrn-ini");
    const std::string commandLine = valueOf(block, "cmd");
    ASSERT_FALSE(commandLine.empty()) << "no cmd= in the xtrn.ini block";
    EXPECT_LE(commandLine.size(), kSynchronetCommandLine) << commandLine;
    // The SCFG rows and xtrn.ini say the same.
    EXPECT_EQ(commandLine, valueOf(blockAfter("door-entry:"), "Command Line"));
    EXPECT_EQ(valueOf(block, "type"), "3");  // GAP DOOR.SYS
    // Native 0x4000, standard I/O 0x4, modify user data 0x8.
    EXPECT_EQ(valueOf(block, "settings"), "0x400c");
    PackageBoard package("synchronet-3.22a-52.DOOR.SYS", "DOOR.SYS", "");
    declineTheCallBack(
        asRun(words(commandLine), package),
        valueOf(block, "startup_dir") == "/srv/ringcheck" ? package.board.path() : "/nonexistent",
        package);
}

// The demo board's install-xtrn.ini as Synchronet's installer reads it:
// the root keys before the first section, then each [section] with its
// keys; ";" starts a comment line, blanks around "=" and ":" do not count.
struct InstallerFile {
    std::vector<std::pair<std::string, std::string>> root;
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    std::string rootValue(const std::string& key) const {
        for (const auto& [name, value] : root) {
            if (name == key) {
                return value;
            }
        }
        return "";
    }
    const std::vector<std::string>* section(const std::string& name) const {
        for (const auto& [title, lines] : sections) {
            if (title == name) {
                return &lines;
            }
        }
        return nullptr;
    }
};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    return first == std::string::npos
               ? ""
               : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

InstallerFile installerFile() {
    std::istringstream in(readFile(PROJECT_SOURCE_DIR "/demo-board/install-xtrn.ini"));
    InstallerFile file;
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            file.sections.push_back({line.substr(1, line.find(']') - 1), {}});
        } else if (!file.sections.empty()) {
            file.sections.back().second.push_back(line);
        } else if (std::size_t colon = line.find_first_of(":="); colon != std::string::npos) {
            file.root.push_back({trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))});
        }
    }
    return file;
}

TEST(DoorNotes, TheDemoBoardsInstallerFileAddsTheSameDoor) {
    const InstallerFile file = installerFile();
    const std::vector<std::string>* program = file.section("prog:RINGCHCK");
    ASSERT_NE(program, nullptr) << "no [prog:RINGCHCK] in install-xtrn.ini";
    const std::vector<std::string>& lines = *program;
    const std::string commandLine = valueOf(lines, "cmd");
    ASSERT_FALSE(commandLine.empty()) << "no [prog:RINGCHCK] cmd in install-xtrn.ini";
    EXPECT_LE(commandLine.size(), kSynchronetCommandLine);
    EXPECT_EQ(valueOf(lines, "type"), "XTRN_GAP");
    EXPECT_EQ(valueOf(lines, "settings"), "XTRN_NATIVE | XTRN_IO_INTS | XTRN_MODUSERDAT");
    // No startup_dir: the installer takes the file's folder, the board.
    EXPECT_EQ(valueOf(lines, "startup_dir"), "");
    PackageBoard package("synchronet-3.22a-gap.DOOR.SYS", "DOOR.SYS", "");
    declineTheCallBack(asRun(words(commandLine), package), package.board.path(), package);
}

// Synchronet's access requirements, the words the installer file uses:
// "NOT" negates the next term, "AND" / "OR" join terms (a blank joins as
// AND), "GUEST" is restriction G, "SYSOP" level 90 or more, "LEVEL n" a
// level of n or more, "FLAG x" flag x of flag set 1 (src/sbbs3/ars.c).  An
// empty string lets everyone in.
struct Caller {
    int level = 50;
    std::string flags;  // flag set 1
    bool guest = false;
};

bool meets(const std::string& ars, const Caller& caller) {
    const std::vector<std::string> tokens = words(ars);
    bool result = true;
    bool joinWithOr = false;
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        if (tokens[at] == "AND" || tokens[at] == "OR") {
            joinWithOr = tokens[at] == "OR";
            continue;
        }
        bool negate = false;
        while (at < tokens.size() && tokens[at] == "NOT") {
            negate = !negate;
            ++at;
        }
        if (at == tokens.size()) {
            ADD_FAILURE() << "\"" << ars << "\" ends in NOT";
            return false;
        }
        bool term = false;
        const std::string& word = tokens[at];
        if (word == "GUEST") {
            term = caller.guest;
        } else if (word == "SYSOP") {
            term = caller.level >= 90;
        } else if ((word == "FLAG" || word == "LEVEL") && at + 1 < tokens.size()) {
            const std::string& value = tokens[++at];
            term = word == "FLAG"
                       ? value.size() == 1 && caller.flags.find(value[0]) != std::string::npos
                       : caller.level >= std::stoi(value);
        } else {
            ADD_FAILURE() << "a word this table does not know in \"" << ars << "\": " << word;
            return false;
        }
        term = term != negate;
        result = joinWithOr ? result || term : result && term;
        joinWithOr = false;
    }
    return result;
}

// Synchronet's stock sections of online programs, in the order of its
// ctrl/xtrn.ini ([sec:MAIN], [sec:GAMES], [sec:OPERATOR]): name and ars.
struct StockSection {
    const char* name;
    const char* ars;
};
constexpr StockSection kStockSections[] = {
    {"Main", ""},
    {"Games", ""},
    {"Operator", "SYSOP"},
};

// The section the installer puts every [prog:] into: the first of the
// board's sections, in their order, whose name is one of the root Cats
// (a comma-separated list, each name compared exactly).  Null when none is:
// the installer then asks the sysop.
const StockSection* installersSection(const InstallerFile& file) {
    std::vector<std::string> cats;
    std::istringstream in(file.rootValue("Cats"));
    for (std::string cat; std::getline(in, cat, ',');) {
        cats.push_back(trimmed(cat));
    }
    for (const StockSection& section : kStockSections) {
        if (std::find(cats.begin(), cats.end(), section.name) != cats.end()) {
            return &section;
        }
    }
    return nullptr;
}

TEST(DoorNotes, TheInstallerPutsTheDoorWhereAnOrdinaryCallerReachesIt) {
    const StockSection* section = installersSection(installerFile());
    ASSERT_NE(section, nullptr) << "no stock section named in Cats";
    // A level-50 caller who is no sysop: the stock new user's level.
    EXPECT_TRUE(meets(section->ars, Caller{})) << section->name << " has ars=" << section->ars;
}

// The flags a verified caller holds: the demo board's SETFLAGS.
std::string verifiedFlags() {
    std::istringstream in(readFile(PROJECT_SOURCE_DIR "/demo-board/settings.ini"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SETFLAGS=", 0) == 0) {
            return trimmed(line.substr(9));
        }
    }
    return "";
}

struct LogonCase {
    const char* who;
    Caller caller;
    bool verified;  // also holds the demo board's SETFLAGS
    bool runs;
};

void PrintTo(const LogonCase& row, std::ostream* out) {
    *out << row.who;
}

class InstallerLogonEntry : public ::testing::TestWithParam<LogonCase> {};

// Synchronet runs an online program of the logon event for a caller who
// meets its ars, its execution ars and its section's ars
// (sbbs_t::user_event, src/sbbs3/xtrn_sec.cpp).
TEST_P(InstallerLogonEntry, RunsOnlyForCallersNotYetVerified) {
    const InstallerFile file = installerFile();
    const std::vector<std::string>* logon = file.section("prog:RINGLOGN");
    ASSERT_NE(logon, nullptr) << "no [prog:RINGLOGN] in install-xtrn.ini";
    EXPECT_EQ(valueOf(*logon, "event"), "EVENT_LOGON");
    // The same door as the menu's entry.
    const std::vector<std::string>* program = file.section("prog:RINGCHCK");
    ASSERT_NE(program, nullptr);
    for (const char* key : {"cmd", "type", "settings"}) {
        EXPECT_EQ(valueOf(*logon, key), valueOf(*program, key)) << key;
    }
    const StockSection* section = installersSection(file);
    ASSERT_NE(section, nullptr);
    Caller caller = GetParam().caller;
    if (GetParam().verified) {
        ASSERT_FALSE(verifiedFlags().empty()) << "no SETFLAGS in demo-board/settings.ini";
        caller.flags += verifiedFlags();
    }
    const bool runs = meets(valueOf(*logon, "ars"), caller) &&
                      meets(valueOf(*logon, "execution_ars"), caller) &&
                      meets(section->ars, caller);
    EXPECT_EQ(runs, GetParam().runs) << GetParam().who;
}

INSTANTIATE_TEST_SUITE_P(DoorNotes, InstallerLogonEntry,
                         ::testing::Values(
                             // A new caller, not yet called back: meets the call-back at logon.
                             LogonCase{"unverified", Caller{50, "", false}, false, true},
                             // A caller with other flags of the board, still not verified.
                             LogonCase{"other flags", Caller{50, "AB", false}, false, true},
                             // A verified caller never sees it.
                             LogonCase{"verified", Caller{50, "", false}, true, false},
                             // Verified, with other flags beside.
                             LogonCase{"verified with more", Caller{50, "AZ", false}, true, false},
                             // The guest account is no one's number to call.
                             LogonCase{"guest", Caller{50, "", true}, false, false}),
                         [](const ::testing::TestParamInfo<LogonCase>& info) {
                             std::string name = info.param.who;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(DoorNotes, WwivsChainStartsTheDoorOnItsDropFile) {
    std::string filename = valueOf(blockAfter("door-entry-wwiv"), "\"filename\"");
    ASSERT_GE(filename.size(), 3u) << "no \"filename\" in the chains.json block";
    // The JSON string, without its quotes and the comma after it.
    filename = filename.substr(1, filename.rfind('"') - 1);
    EXPECT_EQ(valueOf(blockAfter("door-entry-wwiv"), "\"exec_mode\""), "\"STDIO\",");
    PackageBoard package("wwiv-5.9.door.sys", "DOOR.SYS", "door-settings-wwiv");
    // WWIV runs chains in its own folder; the board is named.
    declineTheCallBack(asRun(words(filename), package), "/", package, "", kOnlineWords);
    // The door keeps the caller's record itself: WWIV reads nothing back.
    EXPECT_NE(package.board.read("users.ini").find("[user 2]\nname=Carol Caller\n"),
              std::string::npos)
        << package.board.read("users.ini");
}

TEST(DoorNotes, EnigmasMenuEntryStartsTheDoorWhichAsksForTheNumber) {
    const std::vector<std::string> block = blockAfter("door-entry-enigma");
    std::vector<std::string> argv = {valueOf(block, "cmd")};
    // args: [ "--door", "{dropFilePath}", "zunk" ]
    const std::string args = valueOf(block, "args");
    for (std::size_t open = args.find('"'); open != std::string::npos;
         open = args.find('"', args.find('"', open + 1) + 1)) {
        argv.push_back(args.substr(open + 1, args.find('"', open + 1) - open - 1));
    }
    ASSERT_GE(argv.size(), 3u) << "no cmd and args in the menu entry";
    EXPECT_EQ(valueOf(block, "io"), "stdio");
    EXPECT_EQ(valueOf(block, "dropFileType"), "DOOR");
    PackageBoard package("enigma-0.5.DOOR.SYS", "DOOR.SYS", "door-settings-enigma");
    const std::string cwd = valueOf(block, "cwd") == "/srv/ringcheck" ? package.board.path() : "/";
    declineTheCallBack(asRun(argv, package), cwd, package, "555-0199", kOnlineWords);
    // The number the caller gave, kept for the next call.
    EXPECT_NE(package.board.read("users.ini").find("voice=555-0199\n"), std::string::npos)
        << package.board.read("users.ini");
}

TEST(DoorNotes, MysticsMenuCommandStartsTheDoorOnItsDropFileBesideAnotherDoor32Sys) {
    const std::vector<std::string> block = blockAfter("door-entry-mystic");
    EXPECT_EQ(valueOf(block, "Action"), "DG");
    const std::string data = valueOf(block, "Data");
    ASSERT_FALSE(data.empty()) << "no Data row in the Mystic entry";
    // Mystic's data field.
    EXPECT_LE(data.size(), 160u) << data;
    EXPECT_NE(notes().find("(the line above has " + std::to_string(data.size()) + ")"),
              std::string::npos);
    PackageBoard package("mystic-1.10.DOOR.SYS", "DOOR.SYS", "door-settings-mystic");
    // An earlier caller's door32.sys, left by a D3 door of a node that
    // ended abnormally: the entry names the file the DG command wrote.
    std::string door32 = sampleBytes("mystic-1.10.door32.sys");
    ASSERT_NE(door32.find("\n1\nTest Caller\nTest Caller\n"), std::string::npos);
    door32.replace(door32.find("\n1\nTest Caller\nTest Caller\n"), 27,
                   "\n9\nSomeone Else\nSomeone Else\n");
    ASSERT_TRUE(writeFile(package.nodeFolder + "door32.sys", door32));
    // Written before the DOOR.SYS the DG command wrote now.
    ageFile(package.nodeFolder + "door32.sys", 600);
    // Mystic starts the door in its own folder.
    declineTheCallBack(asRun(words(data), package), "/", package, "", kOnlineWords);
    EXPECT_NE(package.board.read("users.ini").find("[user 1]\nname=Test Caller\n"),
              std::string::npos)
        << package.board.read("users.ini");
}

// Mystic's D3 entry: the door on the door32.sys Mystic wrote, with the
// number asked, beside an earlier caller's older DOOR.SYS.
TEST(DoorNotes, MysticsD3EntryStartsTheDoorOnItsDoor32Sys) {
    const std::vector<std::string> block = blockAfter("door-entry-mystic-d3");
    EXPECT_EQ(valueOf(block, "Action"), "D3");
    const std::string data = valueOf(block, "Data");
    ASSERT_FALSE(data.empty()) << "no Data row in the Mystic D3 entry";
    EXPECT_LE(data.size(), 160u) << data;
    PackageBoard package("mystic-1.10.door32.sys", "door32.sys", "door-settings-mystic-d3");
    std::string doorSys = sampleBytes("mystic-1.10.DOOR.SYS");
    ASSERT_NE(doorSys.find("\nTest Caller\n"), std::string::npos);
    doorSys.replace(doorSys.find("\nTest Caller\n"), 13, "\nDan Wronger\n");
    ASSERT_TRUE(writeFile(package.nodeFolder + "DOOR.SYS", doorSys));
    ageFile(package.nodeFolder + "DOOR.SYS", 600);
    declineTheCallBack(asRun(words(data), package), "/", package, "555-0123", kOnlineWords);
    EXPECT_NE(package.board.read("users.ini").find("[user 1]\nname=Test Caller\n"),
              std::string::npos)
        << package.board.read("users.ini");
}

// The DG entry's data put under a D3 item: Mystic wrote only door32.sys for
// Zed Caller, and the DOOR.SYS beside it is Dan Wronger's, left by a DG door
// 10 minutes before.  The door refuses, naming both.
TEST(DoorNotes, MysticsDgDataUnderAD3ItemRefusesAnEarlierCallersDoorSys) {
    const std::string data = valueOf(blockAfter("door-entry-mystic"), "Data");
    ASSERT_FALSE(data.empty());
    PackageBoard package("mystic-1.10.DOOR.SYS", "DOOR.SYS", "door-settings-mystic");
    std::string doorSys = package.original;
    ASSERT_NE(doorSys.find("\nTest Caller\n"), std::string::npos);
    doorSys.replace(doorSys.find("\nTest Caller\n"), 13, "\nDan Wronger\n");
    // Line 26, the user number: 2.
    std::size_t at = 0;
    for (int line = 1; line < 26; ++line) {
        at = doorSys.find('\n', at) + 1;
    }
    doorSys.replace(at, doorSys.find('\n', at) - at, "2");
    ASSERT_TRUE(writeFile(package.dropFile, doorSys));
    ageFile(package.dropFile, 600);
    std::string door32 = sampleBytes("mystic-1.10.door32.sys");
    door32.replace(door32.find("\nTest Caller\nTest Caller\n"), 25, "\nZed Caller\nZed Caller\n");
    ASSERT_TRUE(writeFile(package.nodeFolder + "door32.sys", door32));
    std::vector<std::string> inFolder = {"/bin/sh", "-c", "cd / && exec \"$@\"", "sh"};
    for (const std::string& word : asRun(words(data), package)) {
        inFolder.push_back(word);
    }
    PtyProgram door;
    ASSERT_TRUE(door.start(inFolder, {"SBBSNODE="})) << door.error();
    ASSERT_TRUE(door.expect("The call-back is not available now. Please tell the sysop.", kStep))
        << door.transcript();
    const Ended ended = door.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_NE(ended.exitCode, 0);
    EXPECT_EQ(door.transcript().find("call you back now"), std::string::npos);
    // One bbs.log line with both files and both callers.
    const std::string log = package.board.read("bbs.log");
    std::size_t lines = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find("Dan Wronger") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find("Zed Caller"), std::string::npos) << line;
            EXPECT_NE(line.find(package.dropFile), std::string::npos) << line;
            EXPECT_NE(line.find(package.nodeFolder + "door32.sys"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(lines, 1u) << log;
    // No record touched, nothing run, the drop file as it was.
    struct stat info {};
    EXPECT_NE(stat(package.board.file("users.ini").c_str(), &info), 0);
    EXPECT_NE(stat(package.board.file("programs.log").c_str(), &info), 0);
    EXPECT_EQ(readFile(package.dropFile), doorSys);
}

// The README's line for mgetty's login.config, run as mgetty runs it: the
// line is the program's controlling terminal and standard input.
TEST(DoorNotes, TheReadmesLoginConfigLineServesTheCaller) {
    const std::vector<std::string> block =
        blockIn(readFile(PROJECT_SOURCE_DIR "/README.md"), "login-config-entry:");
    ASSERT_EQ(block.size(), 1u) << "no login.config line in the README";
    // login-name, Unix user, utmp entry, then the program and its words.
    std::vector<std::string> fields = words(block[0]);
    ASSERT_GT(fields.size(), 4u);
    EXPECT_EQ(fields[3], kInstalled);
    DemoBoard board;
    // The caller the line names, as a board of the sysop's own keeps them.
    const auto user = std::find(fields.begin(), fields.end(), "--user");
    ASSERT_TRUE(user != fields.end() && user + 1 != fields.end());
    ASSERT_TRUE(writeFile(board.file("users.ini"),
                          board.read("users.ini") + "\n[user " + *(user + 1) +
                              "]\nname=Jane Caller\nlevel=10\nflags=A\nvoice=555-0107\n"));
    std::vector<std::string> argv;
    for (std::size_t i = 3; i < fields.size(); ++i) {
        argv.push_back(fields[i] == kInstalled   ? programPath("bbs-host")
                       : fields[i] == "/srv/bbs" ? board.path()
                                                 : fields[i]);
    }
    PtyProgram line;
    ASSERT_TRUE(line.start(argv, {"ZUNKX_LOCK_DIR=" + board.dir().path()})) << line.error();
    ASSERT_TRUE(line.expect("call you back now? [Y/N]", kStep))
        << line.transcript() << board.read("bbs.log");
    line.closeLine();  // the caller hangs up
    const Ended ended = line.wait(kStep);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 10);
    EXPECT_NE(board.read("bbs.log").find("session ended: the caller is gone"), std::string::npos)
        << board.read("bbs.log");
}

// Each path of the program in a paragraph, with how it is written before it.
struct PathSeen {
    std::string file;
    std::string path;
    std::string paragraph;
};

std::vector<PathSeen> programPaths(const std::string& file) {
    std::vector<PathSeen> seen;
    std::istringstream in(readFile(file));
    std::string paragraph;
    auto scan = [&] {
        for (std::size_t at = paragraph.find("bin/bbs-host"); at != std::string::npos;
             at = paragraph.find("bin/bbs-host", at + 1)) {
            std::size_t start = at;
            while (start > 0 && paragraph[start - 1] != ' ' && paragraph[start - 1] != '`' &&
                   paragraph[start - 1] != '"' && paragraph[start - 1] != '=' &&
                   paragraph[start - 1] != '(') {
                --start;
            }
            seen.push_back({file, paragraph.substr(start, at + 12 - start), paragraph});
        }
        paragraph.clear();
    };
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t;") == std::string::npos) {
            scan();
            continue;
        }
        // One space for each run of blanks: a note may break across lines.
        std::istringstream rest(line);
        for (std::string word; rest >> word;) {
            paragraph += (paragraph.empty() ? "" : " ") + word;
        }
    }
    scan();
    return seen;
}

TEST(DoorNotes, EveryPathOfTheProgramIsTheInstalledOne) {
    std::vector<std::string> files = {PROJECT_SOURCE_DIR "/README.md",
                                      PROJECT_SOURCE_DIR "/demo-board/install-xtrn.ini"};
    for (const char* folder : {PROJECT_SOURCE_DIR "/docs", PROJECT_SOURCE_DIR "/man"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path().string());
        }
    }
    int installed = 0;
    int notes = 0;
    for (const std::string& file : files) {
        for (const PathSeen& seen : programPaths(file)) {
            if (seen.path == kInstalled) {
                ++installed;
            } else if (seen.path == "/usr/local/bin/bbs-host" &&
                       seen.paragraph.find("cmake --install") != std::string::npos) {
                ++notes;  // where cmake --install puts it
            } else if (seen.path != "/bin/bbs-host" ||
                       seen.paragraph.find("PREFIX /bin/bbs-host") == std::string::npos) {
                // (the man page's PREFIX/bin/bbs-host is the general form)
                ADD_FAILURE() << seen.file << ": " << seen.path << " in \"" << seen.paragraph
                              << "\"";
            }
        }
    }
    // The entries of docs/door.md and the README, and the installer file.
    EXPECT_GE(installed, 8);
    EXPECT_GE(notes, 1);
}

TEST(DoorNotes, TheChecksCommandLineAddsTheDoorsFindings) {
    const std::vector<std::string> block = blockAfter("door-check:");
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
    for (const std::string& line : blockAfter("door-settings:")) {
        text += line + "\n";
    }
    bbshost::BoardConfigRead read = bbshost::readBoardConfig(text, "settings.ini");
    ASSERT_TRUE(read.faults.empty()) << read.faults.front().describe();
    auto line = bbshost::dialout::chooseDialOutLine(std::nullopt, std::nullopt, read.config.host,
                                                    [](const char*) { return nullptr; });
    ASSERT_TRUE(line) << line.fault().text;
    EXPECT_EQ(line->port, 1);
    EXPECT_EQ(line->speed, 2400);
    EXPECT_EQ(line->device, "/dev/ttyUSB0");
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
        auto command = bbshost::parseGrantCommand(line.substr(at + 6));
        EXPECT_TRUE(command) << line << ": " << command.fault().text;
    }
    // The two packages with a user tool, in their own sections and in the
    // grant program's.
    EXPECT_EQ(entries, 4);
}

// Synchronet's DOOR32.SYS entry: the command line with the node folder's
// DOOR32.SYS, the settings the notes give, a caller asked for the number.
TEST(DoorNotes, SynchronetsDoor32EntryStartsTheDoorWhichAsksForTheNumber) {
    const std::vector<std::string> block = blockAfter("door-entry-door32");
    const std::string commandLine = valueOf(block, "cmd");
    ASSERT_FALSE(commandLine.empty()) << "no cmd= in the DOOR32.SYS block";
    EXPECT_LE(commandLine.size(), kSynchronetCommandLine) << commandLine;
    EXPECT_EQ(valueOf(block, "type"), "12");  // DOOR32.SYS
    EXPECT_EQ(valueOf(block, "settings"), "0x400c");
    PackageBoard package("mystic-1.10.door32.sys", "DOOR32.SYS", "door-settings-door32");
    declineTheCallBack(asRun(words(commandLine), package), package.board.path(), package,
                       "555-0101");
    // A declined call-back changed nothing Synchronet would read back.
    struct stat info {};
    EXPECT_NE(stat((package.nodeFolder + "MODUSER.DAT").c_str(), &info), 0);
}

}  // namespace

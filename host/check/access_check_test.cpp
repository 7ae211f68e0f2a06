// The board judged as the user a session runs as: as root, on a temporary
// board owned by root, judged as nobody (a child takes nobody's ids).

#include "host/check/access_check.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/check/board_check.h"
#include "host/check/test_board.h"

namespace boardcheck {
namespace {

using testing::allBlocks;
using testing::TestBoard;

// A board that is clean for nobody but for what each row changes: the
// folders writable by all, the files readable by all.
struct AccessBoard {
    // Each folder is a TestBoard of its own, so a row can take rights away from one of them and
    // get a finding for that folder alone.
    TestBoard board;
    TestBoard locks;
    TestBoard node;
    std::string device;  // a pty's terminal side, for the device rows
    // Stays -1 when no pty could be had, which the destructor tests before closing. It is held
    // open as long as the set-up lives, because the terminal side is of no use once its master is
    // closed.
    int master = -1;

    AccessBoard() {
        board.write("zunk.dat", allBlocks());
        board.write("settings.ini", "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=W\nDELAY=20\n");
        board.write("users.ini",
                    "[user 1]\nname=Jane Doe\nflags=A\nvoice=555-0101\n"
                    "data=555-0102\n");
        // The modes are set by chmod after the folders exist, so the umask of whoever runs the
        // tests does not cut them. The owner stays root, and nobody gets in through the last digit
        // alone.
        for (const TestBoard* folder : {&board, &locks, &node}) {
            ::chmod(folder->path().c_str(), 0777);
        }
        // 644 is enough here: a session only reads these three, so a finding about writing them
        // would be wrong.
        for (const char* name : {"zunk.dat", "settings.ini", "users.ini"}) {
            ::chmod((board.path() + "/" + name).c_str(), 0644);
        }
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The order matters: the terminal side can be opened only after grantpt and unlockpt, and
        // grantpt may set its mode, so the chmod comes last. If a step fails, `device` stays empty
        // and the test stops on that.
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            device = ::ptsname(master);
            ::chmod(device.c_str(), 0666);
        }
    }
    ~AccessBoard() {
        if (master >= 0) {
            ::close(master);
        }
    }
    // A copy would close the same descriptor a second time.
    AccessBoard(const AccessBoard&) = delete;
    AccessBoard& operator=(const AccessBoard&) = delete;
};

struct AccessCase {
    // Also the last part of the test's name in gtest, so it must be unique in the table and hold
    // no spaces or punctuation.
    const char* name;
    // Runs as root on the finished set-up, just before the board is judged.
    std::function<void(AccessBoard&)> change;
    // The findings, each whole line, given the set-up's paths.
    std::function<std::vector<std::string>(const AccessBoard&)> findings;
    // The node folder is judged only when door options are given, so a row about that folder must
    // set this.
    bool door = false;
    bool terminalModem = false;  // --speed 2400 on FOSSIL port 1, the pty
};

// Found by gtest through the argument's namespace; without it a failing row would be shown as the
// raw bytes of the struct.
void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << c.name;
}

class JudgedAsNobody : public ::testing::TestWithParam<AccessCase> {};

TEST_P(JudgedAsNobody, NamesWhatTheUserCannotDoAndTheFix) {
    // Only root can make a child take another user's ids.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to judge as nobody";
    }
    auto nobody = userNamed("nobody");
    ASSERT_TRUE(nobody) << nobody.fault().text;
    const AccessCase& c = GetParam();
    AccessBoard setup;
    ASSERT_FALSE(setup.device.empty()) << "no pty";
    // Both variables must be set before findBoardProblems, which reads the environment while it
    // runs. The last argument, 1, replaces a value the tester's own shell may have set.
    ASSERT_EQ(::setenv("ZUNKX_LOCK_DIR", setup.locks.path().c_str(), 1), 0);
    ASSERT_EQ(::setenv("FOSSIL_PORT0", setup.device.c_str(), 1), 0);
    c.change(setup);
    RunAs runAs;
    runAs.user = *nobody;
    std::optional<DoorOptions> door;
    if (c.door) {
        // checkAsItsUser takes the folder the drop file is in as the node folder, so DOOR.SYS
        // lying in `node` is what makes that folder the one judged.
        setup.node.write("DOOR.SYS", "");
        setup.board.write("outcome.txt", testing::everyOutcomeText());
        door = DoorOptions{setup.node.path() + "/DOOR.SYS", 1, 2400};
    }
    std::vector<std::string> checked;
    std::vector<std::string> notes;
    // The null module and argument mean the default names, and null module folders leave the
    // module file out of the check. Passing `runAs` is what turns the judging as nobody on.
    const Findings findings = findBoardProblems(
        setup.board.path(), nullptr, nullptr, door ? &*door : nullptr, nullptr, &notes,
        c.terminalModem ? std::optional<long>(2400) : std::nullopt, &checked, &runAs);
    ::unsetenv("ZUNKX_LOCK_DIR");
    ::unsetenv("FOSSIL_PORT0");
    std::vector<std::string> lines;
    for (const Finding& finding : findings) {
        const std::string line = formatFinding(finding);
        // The door's own findings (its empty drop file) are not this test's.
        if (!c.door || line.find("DOOR.SYS") == std::string::npos) {
            lines.push_back(line);
        }
    }
    // The whole list is compared, so a surplus finding fails a row just as a missing one does.
    // This holds only while the unchanged set-up yields no finding at all.
    EXPECT_EQ(lines, c.findings(setup));
    bool named = false;
    for (const std::string& line : checked) {
        // rfind from position 0 tests for a prefix. The uid comes from the looked-up user, as its
        // number differs between systems.
        named = named ||
                line.rfind("as user nobody (uid " + std::to_string(nobody->uid) + "): ", 0) == 0;
    }
    EXPECT_TRUE(named) << "a checked: line names the user judged as";
}

std::vector<std::string> none(const AccessBoard&) {
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Table, JudgedAsNobody,
    ::testing::Values(
        // everything writable: nothing to say
        AccessCase{"Clean", [](AccessBoard&) {}, none},
        // the board folder root's, mode 755: the session fails leaving nothing
        AccessCase{"BoardFolderOfRoot",
                   [](AccessBoard& s) { ::chmod(s.board.path().c_str(), 0755); },
                   [](const AccessBoard& s) {
                       // With 755 nobody still has r-x: it can enter the folder and read the 644
                       // files, but make nothing in it. Hence one finding for the folder and none
                       // for the files.
                       return std::vector<std::string>{
                           s.board.path() +
                           ": nobody cannot write it (Permission denied): a session makes "
                           "users.ini's new copy, users.ini.lock, bbs.log, programs.log and "
                           "messages.txt in it; without them it fails and leaves no trace "
                           "(owned by root:root, mode 755: chown nobody " +
                           s.board.path() + ", or give it a group nobody is in and chmod g+w)"};
                   }},
        // bbs.log there already, root's and 644
        AccessCase{"LogOfRoot",
                   [](AccessBoard& s) {
                       // The folder stays 777, so only the log's own mode, 644 with no write bit
                       // for others, can cause the finding.
                       s.board.write("bbs.log", "");
                       ::chmod((s.board.path() + "/bbs.log").c_str(), 0644);
                   },
                   [](const AccessBoard& s) {
                       return std::vector<std::string>{
                           "bbs.log: nobody cannot write it (Permission denied): a session writes "
                           "it; without it the session's lines are lost (owned by root:root, mode "
                           "644: chown nobody " +
                           s.board.path() +
                           "/bbs.log, or give it a group nobody is in and chmod g+w)"};
                   }},
        // users.ini.lock left by a session of root
        AccessCase{"UsersLockOfRoot",
                   [](AccessBoard& s) {
                       s.board.write("users.ini.lock", "");
                       ::chmod((s.board.path() + "/users.ini.lock").c_str(), 0600);
                   },
                   [](const AccessBoard& s) {
                       return std::vector<std::string>{
                           "users.ini.lock: nobody cannot write it (Permission denied): a session "
                           "writes it; without it the session's lines are lost (owned by "
                           "root:root, mode 600: chown nobody " +
                           s.board.path() +
                           "/users.ini.lock, or give it a group nobody is in and chmod g+w)"};
                   }},
        // users.ini readable by root only
        AccessCase{"UsersUnreadable",
                   [](AccessBoard& s) { ::chmod((s.board.path() + "/users.ini").c_str(), 0600); },
                   [](const AccessBoard& s) {
                       // The other checks run in this process as root and still read the file, so
                       // the one finding comes from judging as nobody. The fix ends in g+r, not
                       // g+w, because a session only reads this file.
                       return std::vector<std::string>{
                           "users.ini: nobody cannot read it (Permission denied): a session reads "
                           "it first and refuses the board without it (owned by root:root, mode "
                           "600: chown nobody " +
                           s.board.path() +
                           "/users.ini, or give it a group nobody is in and chmod g+r)"};
                   }},
        // the lock folder (ZUNKX_LOCK_DIR) root's
        AccessCase{"LockFolderOfRoot",
                   [](AccessBoard& s) { ::chmod(s.locks.path().c_str(), 0755); },
                   [](const AccessBoard& s) {
                       return std::vector<std::string>{
                           s.locks.path() +
                           ": nobody cannot write it (Permission denied): the lock folder: a "
                           "session claims the modem line there before the dialer runs "
                           "(ZUNKX_LOCK_DIR names another) (owned by root:root, mode 755: chown "
                           "nobody " +
                           s.locks.path() + ", or give it a group nobody is in and chmod g+w)"};
                   }},
        // ZUNKX_LOCK_DIR naming a folder that is not there
        AccessCase{"LockFolderMissing", [](AccessBoard& s) { ::rmdir(s.locks.path().c_str()); },
                   [](const AccessBoard& s) {
                       // rmdir removes only an empty folder, which this one is, since the set-up
                       // writes nothing there. With no folder there is no owner or mode to name,
                       // so the fix is to create it.
                       return std::vector<std::string>{
                           s.locks.path() +
                           ": the lock folder does not exist: a session cannot claim the modem "
                           "line (create it, or name another in ZUNKX_LOCK_DIR)"};
                   }},
        // a door's node folder root's: no hangup.now
        AccessCase{"NodeFolderOfRoot", [](AccessBoard& s) { ::chmod(s.node.path().c_str(), 0755); },
                   [](const AccessBoard& s) {
                       // The line names the folder and not DOOR.SYS, so it passes the filter that
                       // drops the door's own findings.
                       return std::vector<std::string>{
                           s.node.path() +
                           ": nobody cannot write it (Permission denied): the node folder: the "
                           "door makes hangup.now (and MODUSER.DAT) there (owned by root:root, "
                           "mode 755: chown nobody " +
                           s.node.path() + ", or give it a group nobody is in and chmod g+w)"};
                   },
                   true},
        // the terminal's modem (FOSSIL_PORT0), root's: the dialer's own fix
        AccessCase{
            "TerminalModemOfRoot",
            [](AccessBoard& s) {
                // a modem of group dialout, as Debian's are
                const group* dialout = ::getgrnam("dialout");
                // Must come before gr_gid is read through the pointer, which is null on a system
                // without the group.
                ASSERT_NE(dialout, nullptr) << "no group dialout";
                ASSERT_EQ(::chown(s.device.c_str(), 0, dialout->gr_gid), 0);
                ::chmod(s.device.c_str(), 0660);
            },
            [](const AccessBoard& s) {
                // checkOwnDialOut tries the device as root and finds nothing wrong; the finding
                // comes from checkAccess. It expects nobody to be outside group dialout, where
                // mode 660 leaves no rights.
                return std::vector<std::string>{
                    s.device +
                    ": the dial-out device: nobody cannot open it for reading and writing "
                    "(Permission denied): add its user to group dialout (adduser nobody dialout)"};
            },
            false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A user that is not there is refused by name.
TEST(JudgedUser, ANameNoUserHasIsAFault) {
    // Needs no root, as it only looks the name up and takes no ids.
    auto user = userNamed("no-such-user-here");
    ASSERT_FALSE(user);
    EXPECT_EQ(user.fault().text, "--as-user no-such-user-here: no such user on this system");
}

}  // namespace
}  // namespace boardcheck

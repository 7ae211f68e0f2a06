#include "host/sysop/clear_attempt.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

const char kUsers[] =
    "; callers\n[user 1]\nname=Jane\nlevel=10\nflags=AWX\nvoice=555\ndata=556\ncity=Here\n"
    "\n[user 2]\nname=Joe\nlevel=20\nflags=A\n";

struct ClearCase {
    const char* name;
    const char* settings;  // settings.ini, or nullptr for none
    int user;
    int status;
    const char* said;            // the start of what goes to standard output
    const char* flagsAfterward;  // user 1's flags line afterwards
};

void PrintTo(const ClearCase& row, std::ostream* out) {
    *out << row.name;
}

class ClearAttempt : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearAttempt, ClearsTheModulesAttemptFlagsOnly) {
    test_support::TempDir board;
    board.write("users.ini", kUsers);
    if (GetParam().settings != nullptr) {
        board.write("settings.ini", GetParam().settings);
    }
    std::ostringstream out, err;
    EXPECT_EQ(clearAttempt(board.path(), GetParam().user, out, err), GetParam().status)
        << err.str();
    EXPECT_EQ(out.str().rfind(GetParam().said, 0), 0u) << out.str();
    const std::string users = board.read("users.ini");
    EXPECT_NE(users.find(GetParam().flagsAfterward), std::string::npos) << users;
    // Everything else comes back byte for byte.
    std::string expected = kUsers;
    expected.replace(expected.find("flags=AWX\n"), 10, GetParam().flagsAfterward);
    EXPECT_EQ(users, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClearAttempt,
    ::testing::Values(
        // the attempt flag W goes, X (not an attempt flag) stays
        ClearCase{"Cleared", "[zunk]\nATMPTFLAGS=w\n", 1, 0,
                  "bbs-host: user 1 (Jane): attempt flags W cleared, flags AWX -> AX",
                  "flags=AX\n"},
        // a caller without them: said so, nothing written
        ClearCase{"NotHeld", "[zunk]\nATMPTFLAGS=W\n", 2, 0,
                  "bbs-host: user 2 (Joe) holds none of the attempt flags W (flags A)",
                  "flags=AWX\n"},
        // the board sets no attempt flag, so none can be held
        ClearCase{"NoneSet", "[zunk]\nATMPTFLAGS=\n", 1, 1, "bbs-host: ", "flags=AWX\n"},
        ClearCase{"NoSettings", nullptr, 1, 1, "bbs-host: ", "flags=AWX\n"},
        // no such record: a board error
        ClearCase{"NoRecord", "[zunk]\nATMPTFLAGS=W\n", 7, 2, "", "flags=AWX\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClearAttemptFaults, AnUnreadableSettingsFileIsABoardError) {
    test_support::TempDir board;
    board.write("users.ini", kUsers);
    board.write("settings.ini", "[zunk]\nATMPTFLAGS W\n");
    std::ostringstream out, err;
    EXPECT_EQ(clearAttempt(board.path(), 1, out, err), 2);
    EXPECT_NE(err.str().find("settings.ini:2: "), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

// A caller chooses their own name: an 8-bit CSI in it (C2 9B, a UTF-8
// terminal's C1 control) must not reach the sysop's terminal as a command.
TEST(ClearAttemptFaults, ACallersNameReachesTheTerminalHarmless) {
    test_support::TempDir board;
    board.write("users.ini",
                "[user 1]\nname=Eve\xc2\x9b"
                "2J\nflags=W\n");
    board.write("settings.ini", "[zunk]\nATMPTFLAGS=W\n");
    std::ostringstream out, err;
    ASSERT_EQ(clearAttempt(board.path(), 1, out, err), 0) << err.str();
    EXPECT_EQ(out.str().find("\xc2\x9b"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("user 1 (Eve?2J)"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace bbshost

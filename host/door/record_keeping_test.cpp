#include "host/door/record_keeping.h"

#include <gtest/gtest.h>

namespace bbshost::door {
namespace {

constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kW = kA >> 22;

// [bbs-host] settings and how the door takes them.
struct KeepingCase {
    const char* what;
    std::string hostSet;
    std::optional<std::string> refusal;
    bool readBack = true;
    bool askNumber = false;
    bool modUser = false;
};

void PrintTo(const KeepingCase& c, std::ostream* out) {
    *out << c.what;
}

class RecordKeepingSettings : public ::testing::TestWithParam<KeepingCase> {};

TEST_P(RecordKeepingSettings, AreTakenOrRefusedWithTheKey) {
    const KeepingCase& c = GetParam();
    SettingsFile settings;
    ASSERT_FALSE(parseSettings("[bbs-host]\n" + c.hostSet, "settings.ini", settings));
    RecordKeeping keeping;
    keeping.readBack = !c.readBack;  // so that a result that was not written shows
    std::optional<std::string> error = chooseRecordKeeping(settings, keeping);
    EXPECT_EQ(error, c.refusal);
    if (!c.refusal) {
        EXPECT_EQ(keeping.readBack, c.readBack);
        EXPECT_EQ(keeping.askNumber, c.askNumber);
        EXPECT_EQ(keeping.modUser, c.modUser);
        EXPECT_EQ(leavesDropFileAsWritten(keeping), !c.readBack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordKeepingSettings,
    ::testing::Values(
        // Synchronet's way is the default
        KeepingCase{"defaults", "", std::nullopt},
        // either case
        KeepingCase{"no read-back", "READBACK=No\n", std::nullopt, false},
        KeepingCase{"asked", "READBACK=no\nASKNUMBER=YES\n", std::nullopt, false, true},
        // a value that is neither
        KeepingCase{"maybe", "READBACK=maybe\n",
                    "settings.ini: [bbs-host] READBACK is \"maybe\": it takes yes, no or moduser"},
        // Synchronet's DOOR32.SYS read-back: the door's own record too, and
        // the number may be asked
        KeepingCase{"moduser", "READBACK=ModUser\nASKNUMBER=yes\n", std::nullopt, false, true,
                    true},
        // the asked number needs the door's own record to live in
        KeepingCase{
            "asked with read-back", "ASKNUMBER=yes\n",
            "settings.ini: [bbs-host] ASKNUMBER=yes needs READBACK=no or moduser: the number the "
            "caller gives is kept in the door's own record of the caller"},
        // the prompt and the answer share one line
        KeepingCase{"long prompt", "READBACK=no\nNUMBERPROMPT=" + std::string(50, 'x') + "\n",
                    "settings.ini: [bbs-host] NUMBERPROMPT has 50 characters: it takes 1 to 49, "
                    "so that the answer fits on the same line"}));

TEST(KeptFlags, AreThoseOfTheThreeListsAsTheModuleReadsThem) {
    SettingsFile settings;
    // Past 39 characters the module reads nothing more of a list.
    ASSERT_FALSE(parseSettings(
        "[zunk]\nTESTFLAGS=V\nSETFLAGS=x1\nATMPTFLAGS=" + std::string(39, 'W') + "Q\n",
        "settings.ini", settings));
    EXPECT_EQ(keptFlagsOf(settings), kV | kW | (kA >> 23) | 0x20u);
}

}  // namespace
}  // namespace bbshost::door

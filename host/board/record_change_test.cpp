#include "host/board/record_change.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/board/user_store.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kB = kA >> 1;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kW = kA >> 22;

ringcheck::UserRecord recordWith(std::uint16_t level, std::uint32_t flags,
                                 const char* name = "Jane Caller") {
    ringcheck::UserRecord record;
    std::strcpy(record.name, name);
    std::strcpy(record.voiceNumber, "555-0101");
    record.level = level;
    record.flags = flags;
    return record;
}

// One session's change (from `before` to `after`) put on a record another
// session has changed meanwhile (`onDisk`).
struct ChangeCase {
    ringcheck::UserRecord before, after, onDisk;
    std::uint16_t level;
    std::uint32_t flags;
};

class ChangeOnTheRecordAsItStands : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeOnTheRecordAsItStands, KeepsWhatTheSessionDidNotChange) {
    const ChangeCase& c = GetParam();
    ringcheck::UserRecord record = c.onDisk;
    applyChange(changeBetween(c.before, c.after), record);
    EXPECT_EQ(record.level, c.level);
    EXPECT_EQ(record.flags, c.flags);
    EXPECT_STREQ(record.name, c.onDisk.name);  // no session renamed the caller
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeOnTheRecordAsItStands,
    ::testing::Values(
        // A session that changed nothing leaves the other session's attempt flag.
        ChangeCase{recordWith(10, kA), recordWith(10, kA), recordWith(10, kA | kW), 10, kA | kW},
        // The attempt flag set here, the grant (V, level 5) written by the other.
        ChangeCase{recordWith(10, kA), recordWith(10, kA | kW), recordWith(5, kA | kV), 5,
                   kA | kV | kW},
        // A grant here clears W and sets V, over the other's flag B.
        ChangeCase{recordWith(10, kW), recordWith(5, kV), recordWith(10, kW | kB), 5, kV | kB},
        // Both sessions set the same flag: it stays set once.
        ChangeCase{recordWith(10, 0), recordWith(10, kW), recordWith(10, kW), 10, kW},
        // The other cleared what this one kept: it stays cleared.
        ChangeCase{recordWith(10, kA | kW), recordWith(10, kA | kW), recordWith(10, kA), 10, kA}));

TEST(RecordChange, IsEmptyOnlyWhenNothingDiffers) {
    EXPECT_TRUE(changeBetween(recordWith(10, kA), recordWith(10, kA)).empty());
    EXPECT_FALSE(changeBetween(recordWith(10, kA), recordWith(11, kA)).empty());
    EXPECT_FALSE(changeBetween(recordWith(10, kA), recordWith(10, 0)).empty());
    ringcheck::UserRecord renamed = recordWith(10, kA, "Jane Renamed");
    RecordChange change = changeBetween(recordWith(10, kA), renamed);
    EXPECT_TRUE(change.name && !change.voiceNumber && !change.level && change.flagsChanged == 0);
    ringcheck::UserRecord record = recordWith(20, kB);
    applyChange(change, record);
    EXPECT_STREQ(record.name, "Jane Renamed");
    EXPECT_EQ(record.level, 20);
}

// Two sessions of one caller on users.ini, each with its own store, as two
// bbs-host processes have.
class TwoSessionsOfOneCaller : public ::testing::Test {
  protected:
    TwoSessionsOfOneCaller() {
        folder.write("users.ini",
                     "[user 0]\nname=Other\nflags=B\n\n[user 7]\nname=Jane Caller\nlevel=10\n"
                     "flags=A\nvoice=555-0101\ncity=Springfield\n");
    }
    ringcheck::UserRecord loaded(UserStore& store) {
        ringcheck::UserRecord record;
        EXPECT_TRUE(store.load(7, record));
        return record;
    }
    test_support::TempDir folder;
    UserStore first{folder.file("users.ini")};
    UserStore second{folder.file("users.ini")};
};

TEST_F(TwoSessionsOfOneCaller, TheLaterSessionThatChangedNothingWritesNothing) {
    ringcheck::UserRecord a = loaded(first);
    ringcheck::UserRecord b = loaded(second);
    ringcheck::UserRecord aNow = a;
    aNow.flags |= kW;
    ASSERT_TRUE(first.apply(7, changeBetween(a, aNow)));
    const std::string afterFirst = folder.read("users.ini");
    ASSERT_TRUE(second.apply(7, changeBetween(b, b)));
    EXPECT_EQ(folder.read("users.ini"), afterFirst);
    EXPECT_EQ(loaded(second).flags, kA | kW);
}

TEST_F(TwoSessionsOfOneCaller, EachSessionsChangeSurvivesTheOther) {
    ringcheck::UserRecord a = loaded(first);
    ringcheck::UserRecord b = loaded(second);
    ringcheck::UserRecord grant = a;  // A cleared, V granted, level 5
    grant.flags = kV;
    grant.level = 5;
    ringcheck::UserRecord attempt = b;
    attempt.flags |= kW;
    ASSERT_TRUE(first.apply(7, changeBetween(a, grant)));
    ASSERT_TRUE(second.apply(7, changeBetween(b, attempt)));
    ringcheck::UserRecord now = loaded(first);
    EXPECT_EQ(now.flags, kV | kW);
    EXPECT_EQ(now.level, 5);
    EXPECT_NE(folder.read("users.ini").find("city=Springfield\n"), std::string::npos);
    EXPECT_NE(folder.read("users.ini").find("[user 0]\nname=Other\nflags=B\n"), std::string::npos);
}

TEST_F(TwoSessionsOfOneCaller, ARecordRemovedMeanwhileComesBackAsTheSessionHadIt) {
    ringcheck::UserRecord a = loaded(first);
    folder.write("users.ini", "[user 0]\nname=Other\n");
    ringcheck::UserRecord aNow = a;
    aNow.flags |= kW;
    ASSERT_TRUE(first.apply(7, changeBetween(a, aNow)));
    ringcheck::UserRecord back = loaded(second);
    EXPECT_STREQ(back.name, "Jane Caller");
    EXPECT_EQ(back.flags, kA | kW);
}

}  // namespace
}  // namespace bbshost

#include "host/records/kept_records.h"

#include <gtest/gtest.h>

#include "host/board/users_file.h"
#include "host/dropfiles/testing/package_samples.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using test_support::TempDir;

constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kW = kA >> 22;
// TESTFLAGS=V, SETFLAGS=V, ATMPTFLAGS=W.
constexpr std::uint32_t kKept = kV | kW;

DoorCaller sampleCaller(const std::string& file) {
    DoorSys read;
    DoorCaller caller;
    EXPECT_TRUE(parseDoorSys(testing::sampleBytes(file), file, read, caller));
    return caller;
}

std::string text(const char* field) {
    return field;
}

// A board folder with WWIV's drop file beside it; each KeptRecords made is
// one session's.
class KeptRecordsTest : public ::testing::Test {
  protected:
    KeptRecords session(bool askNumber = false) {
        KeptRecords kept(folder.file("users.ini"), caller, kKept, askNumber);
        auto result = kept.open();
        EXPECT_TRUE(result) << describeBoardError(result.fault());
        return kept;
    }
    // A session made for the look alone may be a temporary.
    ringcheck::UserRecord loaded(KeptRecords&& kept) { return loaded(kept); }
    ringcheck::UserRecord loaded(KeptRecords& kept) {
        ringcheck::UserRecord record;
        EXPECT_TRUE(kept.load(static_cast<int>(caller.userNumber), record));
        return record;
    }
    TempDir folder;
    DoorCaller caller = sampleCaller("wwiv-5.9.door.sys");
};

TEST_F(KeptRecordsTest, TheAttemptMarkAndTheGrantOutliveTheSession) {
    // First session: nothing kept, the drop file's caller as it is.
    KeptRecords first = session();
    EXPECT_FALSE(first.known());
    ringcheck::UserRecord record = loaded(first);
    EXPECT_EQ(text(record.name), "Carol Caller");
    EXPECT_EQ(record.flags, 0u);
    EXPECT_EQ(record.level, 30);
    EXPECT_EQ(text(record.dataNumber), "");  // WWIV's line 13 is a name
    first.noteNumberCalled("555-555-0101");
    record.flags |= kW;  // the attempt mark before the dialer
    ASSERT_TRUE(first.store(2, record));

    // Next session: the mark comes back, so the attempt gate stops the caller.
    KeptRecords second = session();
    EXPECT_TRUE(second.known());
    EXPECT_EQ(loaded(second).flags, kW);
    // Verified this time: the grant and the number stay.
    record = loaded(second);
    record.flags = (record.flags & ~kW) | kV;
    record.level = 20;
    second.noteNumberCalled("555-555-0101");
    second.noteVerified();
    ASSERT_TRUE(second.store(2, record));
    EXPECT_EQ(folder.read("users.ini"),
              "[user 2]\nname=Carol Caller\nlevel=20\nflags=V\nvoice=555-555-0101\n"
              "data=555-555-0101\n");
    ringcheck::UserRecord third = loaded(session());
    EXPECT_EQ(third.flags, kV);
    EXPECT_EQ(third.level, 20);
}

TEST_F(KeptRecordsTest, OnlyTheKeptFlagsComeFromTheRecordTheRestFromTheDropFile) {
    caller = sampleCaller("synchronet-3.22a-gap.DOOR.SYS");  // flags A, user 1
    folder.write("users.ini", "[user 1]\nname=zed caller\nlevel=40\nflags=BVW\n");
    ringcheck::UserRecord record = loaded(session());
    // A from the drop file; V and W kept; B is no kept flag and not the
    // package's, so it is not the caller's either.
    EXPECT_EQ(record.flags, kA | kV | kW);
    EXPECT_EQ(record.level, 40);
    record.flags |= kA >> 1;  // a flag the module never sets: not kept
    ASSERT_TRUE(session().store(1, record));
    EXPECT_NE(folder.read("users.ini").find("flags=VW\n"), std::string::npos)
        << folder.read("users.ini");
}

TEST_F(KeptRecordsTest, AnotherNameUnderTheNumberIsAnotherCallerWhoStartsAfresh) {
    const std::string old =
        "; kept by the door\n[user 2]\nname=Old Timer\nlevel=10\nflags=V\nvoice=555-9999\n"
        "note=Old is trusted, verified in person\n";
    folder.write("users.ini", old);
    KeptRecords kept = session();
    EXPECT_FALSE(kept.known());
    // Not verified: the old caller's V is not this caller's.
    EXPECT_EQ(loaded(kept).flags, 0u);
    EXPECT_EQ(loaded(kept).level, 30);
    // All of the old record is said before it goes, the sysop's own keys too.
    EXPECT_NE(kept.replacedRecord().find(
                  "in full: name=\"Old Timer\", level=\"10\", flags=\"V\", voice=\"555-9999\", "
                  "note=\"Old is trusted, verified in person\""),
              std::string::npos)
        << kept.replacedRecord();
    EXPECT_EQ(folder.read("users.ini"), old);
    ASSERT_TRUE(kept.store(2, loaded(kept)));
    EXPECT_NE(folder.read("users.ini").find("name=Carol Caller"), std::string::npos);
    EXPECT_EQ(folder.read("users.ini").find("Old Timer"), std::string::npos);
    // Nothing of the old caller's is left under the new name.
    EXPECT_EQ(folder.read("users.ini").find("note="), std::string::npos);
    // The comment line stays: only the record changed.
    EXPECT_EQ(folder.read("users.ini").rfind("; kept by the door\n", 0), 0u);
}

// A kept record of a caller who failed a try and holds a grant of before
// (V, level 20), met again under a name the package now writes otherwise.
struct RenameCase {
    const char* given;  // the drop file's name
    bool sameCaller;    // read as the kept caller's own name
};

class ANameChange : public KeptRecordsTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(ANameChange, NeverClearsTheAttemptMarkNorPassesOnTheGrant) {
    const RenameCase& c = GetParam();
    folder.write("users.ini",
                 "[user 2]\nname=Carol Caller\nlevel=20\nflags=VW\nvoice=555-0101\n"
                 "note=trusted\n");
    caller.name = c.given;
    for (int session = 0; session < 2; ++session) {
        KeptRecords kept(folder.file("users.ini"), caller, kKept, false, kW);
        ASSERT_TRUE(kept.open());
        EXPECT_EQ(kept.known(), c.sameCaller || session > 0);
        // The gate still stops them, the first session and every later one.
        EXPECT_EQ(loaded(kept).flags & kW, kW);
        EXPECT_EQ(loaded(kept).flags & kV, c.sameCaller ? kV : 0u);
        EXPECT_EQ(loaded(kept).level, c.sameCaller ? 20 : 30);
        // A session that ends at once (killed at the number menu) writes
        // the record as it has it.
        ASSERT_TRUE(kept.apply(2, changeBetween(loaded(kept), loaded(kept))));
        EXPECT_EQ(folder.read("users.ini").find("note=") != std::string::npos, c.sameCaller);
    }
    // Back to the first spelling: the mark is there still.
    caller.name = "Carol Caller";
    KeptRecords back(folder.file("users.ini"), caller, kKept, false, kW);
    ASSERT_TRUE(back.open());
    EXPECT_EQ(loaded(back).flags & kW, kW);
}

INSTANTIATE_TEST_SUITE_P(Names, ANameChange,
                         ::testing::Values(
                             // One blank added at the end of the name.
                             RenameCase{"Carol Caller ", true},
                             // Another letter case and a doubled blank.
                             RenameCase{"CAROL  CALLER", true},
                             // A no-break space in UTF-8.
                             RenameCase{"Carol\xC2\xA0"
                                        "Caller",
                                        true},
                             // An accent: another name, which still keeps the mark.
                             RenameCase{"Car\xC3\xB3l Caller", false},
                             // Another name entirely.
                             RenameCase{"Mallory", false}));

TEST_F(KeptRecordsTest, AUsersFileThatDoesNotParseIsRefusedAndLeftAsItIs) {
    const std::string broken = "[user 2]\nname=Carol Caller\nlevel=lots\n";
    folder.write("users.ini", broken);
    KeptRecords kept(folder.file("users.ini"), caller, kKept, false);
    auto result = kept.open();
    ASSERT_FALSE(result);
    EXPECT_EQ(describeBoardError(result.fault()),
              "users.ini:3: level is not a number from 0 to 65535");
    EXPECT_EQ(folder.read("users.ini"), broken);
}

TEST_F(KeptRecordsTest, AnAskedNumberIsBothChoicesAndFixedOnceVerified) {
    caller = sampleCaller("enigma-0.5.DOOR.SYS");  // 123-456-7890 for everyone
    KeptRecords first = session(true);
    EXPECT_EQ(text(loaded(first).voiceNumber), "");
    first.giveNumber("555-0199");
    ringcheck::UserRecord record = loaded(first);
    EXPECT_EQ(text(record.voiceNumber), "555-0199");
    EXPECT_EQ(text(record.dataNumber), "555-0199");
    first.noteNumberCalled("555-0199");
    ASSERT_TRUE(first.store(2, record));
    // Given but not verified: the caller may still change it.
    KeptRecords second = session(true);
    EXPECT_EQ(second.number(), "555-0199");
    EXPECT_FALSE(second.numberFixed());
    second.noteNumberCalled("555-0199");
    second.noteVerified();
    ASSERT_TRUE(second.store(2, loaded(second)));
    EXPECT_TRUE(session(true).numberFixed());
    // Another record number is none of this caller's.
    ringcheck::UserRecord other;
    EXPECT_EQ(second.load(3, other).fault().problem, BoardProblem::kNoSuchRecord);
    EXPECT_EQ(second.store(3, other).fault().problem, BoardProblem::kNoSuchRecord);
}

// One caller on two sessions at once: the later session, which changed
// nothing of the attempt mark, does not take the earlier one's back.
TEST_F(KeptRecordsTest, TwoSessionsOfOneCallerKeepEachOthersChange) {
    const int user = static_cast<int>(caller.userNumber);
    KeptRecords first = session();
    ASSERT_TRUE(first.store(user, loaded(first)));  // the caller is known from now on
    KeptRecords second = session();
    ASSERT_TRUE(second.known());
    ringcheck::UserRecord before = loaded(first);
    ringcheck::UserRecord marked = before;
    marked.flags |= kW;
    ASSERT_TRUE(first.apply(user, changeBetween(before, marked)));
    // The second session only lowers the level.
    ringcheck::UserRecord secondBefore = loaded(second);
    ringcheck::UserRecord lowered = secondBefore;
    lowered.level = 20;
    ASSERT_TRUE(second.apply(user, changeBetween(secondBefore, lowered)));
    ringcheck::UserRecord onDisk = loaded(session());
    EXPECT_EQ(onDisk.flags & kKept, kW);
    EXPECT_EQ(onDisk.level, 20);
}

// The look before the dial: a session that finds the mark another session
// of the caller set meanwhile writes nothing, under the same lock.
TEST_F(KeptRecordsTest, AWriteCheckedAgainstTheRecordOnDiskIsHeldBackByIt) {
    const int user = static_cast<int>(caller.userNumber);
    KeptRecords first = session();
    ASSERT_TRUE(first.store(user, loaded(first)));
    KeptRecords second = session();
    ringcheck::UserRecord before = loaded(first);
    ringcheck::UserRecord marked = before;
    marked.flags |= kW;
    ASSERT_TRUE(first.apply(user, changeBetween(before, marked)));
    const std::string onDisk = folder.read("users.ini");
    RecordCheck markOnDisk = [](const ringcheck::UserRecord& record) {
        return (record.flags & kW) != 0 ? Status(Fault("marked")) : Status();
    };
    ringcheck::UserRecord wanted = loaded(second);
    wanted.flags |= kW;
    wanted.level = 5;
    auto result = second.applyChecked(user, changeBetween(loaded(second), wanted), markOnDisk);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kHeldBack);
    EXPECT_EQ(result.fault().detail, "marked");
    EXPECT_EQ(folder.read("users.ini"), onDisk);
}

}  // namespace
}  // namespace bbshost::door

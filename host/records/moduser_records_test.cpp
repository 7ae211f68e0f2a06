#include "host/records/moduser_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "host/dropfiles/door32_sys.h"
#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

constexpr std::uint32_t kA = 0x80000000u;
constexpr std::uint32_t kV = kA >> 21;
constexpr std::uint32_t kW = kA >> 22;
constexpr std::uint32_t kKept = kV | kW;  // SETFLAGS=V, ATMPTFLAGS=W

const std::string kDoor32 = "2\n0\n38400\nSynchronet 3.22a\n7\nJo Caller\njo\n20\n60\n1\n3\n";
const std::string kKeptRecord = "[user 7]\nname=Jo Caller\nvoice=555-0101\n";

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// A Synchronet node folder with the caller's DOOR32.SYS, the board's
// users.ini with the caller's kept number; each session() is one door run.
class ModUserRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.makeFolder("node"));
        dropFile = folder.file("node/DOOR32.SYS");
        modUser = folder.file("node/MODUSER.DAT");
        ASSERT_TRUE(writeFile(dropFile, kDoor32));
        ASSERT_TRUE(writeFile(folder.file("users.ini"), kKeptRecord));
        DoorSys file;
        Door32Facts facts;
        ASSERT_TRUE(parseDoor32Sys(kDoor32, dropFile, file, caller, facts));
        kept = std::make_unique<KeptRecords>(folder.file("users.ini"), caller, kKept, false);
        ASSERT_TRUE(kept->open());
        kept->takeNumberFromRecord();
        records = std::make_unique<ModUserRecords>(
            *kept, dropFile, identityNow(dropFile, kDoor32),
            [this](const std::string& line) { logged.push_back(line); });
    }
    ringcheck::UserRecord loaded() {
        ringcheck::UserRecord record;
        EXPECT_TRUE(records->load(7, record));
        return record;
    }

    TempDir folder;
    std::string dropFile;
    std::string modUser;
    DoorCaller caller;
    std::unique_ptr<KeptRecords> kept;
    std::unique_ptr<ModUserRecords> records;
    std::vector<std::string> logged;
};

TEST_F(ModUserRecordsTest, EachWriteSaysTheSessionsChangeAndKeepsTheRecord) {
    ringcheck::UserRecord record = loaded();
    // The drop file's level; the number the door keeps.
    EXPECT_EQ(record.level, 20);
    EXPECT_STREQ(record.voiceNumber, "555-0101");
    EXPECT_STREQ(record.dataNumber, "555-0101");
    // Before the dialer: the attempt flag.
    record.flags |= kW;
    ASSERT_TRUE(records->store(7, record));
    EXPECT_EQ(readFile(modUser), "0\n\n\nW\n\n\n\n");
    // The grant: level 50, V, the attempt flag cleared again.
    ringcheck::UserRecord granted = record;
    granted.level = 50;
    granted.flags = (granted.flags & ~kW) | kV;
    ASSERT_TRUE(records->apply(7, changeBetween(record, granted)));
    EXPECT_EQ(readFile(modUser), "0\n50\n\nV\n\n\n\n");
    EXPECT_EQ(loaded().level, 50);
    EXPECT_EQ(loaded().flags & kKept, kV);
    // The drop file is the package's, untouched; the kept record has it all.
    EXPECT_EQ(readFile(dropFile), kDoor32);
    EXPECT_NE(readFile(folder.file("users.ini")).find("flags=V"), std::string::npos)
        << readFile(folder.file("users.ini"));
    EXPECT_TRUE(logged.empty());
}

TEST_F(ModUserRecordsTest, ASessionThatChangesNothingWritesNoFile) {
    ASSERT_TRUE(records->store(7, loaded()));
    EXPECT_FALSE(exists(modUser));
}

TEST_F(ModUserRecordsTest, ANodeThatMovedOnGetsNothing) {
    // The package gave the node to the next caller.
    const std::string next = "2\n0\n38400\nSynchronet 3.22a\n9\nMax Other\nmax\n20\n60\n1\n3\n";
    ASSERT_TRUE(writeFile(dropFile, next));
    ringcheck::UserRecord record = loaded();
    record.flags |= kW;
    auto result = records->store(7, record);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kNotTheFileRead)
        << describeBoardError(result.fault());
    EXPECT_FALSE(exists(modUser));
    EXPECT_EQ(readFile(dropFile), next);
    EXPECT_EQ(readFile(folder.file("users.ini")), kKeptRecord);
}

TEST_F(ModUserRecordsTest, AModUserDatThatCannotBeWrittenChangesNothing) {
    // A folder stands where the file would go.
    ASSERT_TRUE(folder.makeFolder("node/MODUSER.DAT"));
    ringcheck::UserRecord record = loaded();
    record.flags |= kW;
    auto result = records->store(7, record);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kCannotWrite)
        << describeBoardError(result.fault());
    EXPECT_NE(describeBoardError(result.fault()).find("MODUSER.DAT"), std::string::npos);
    EXPECT_EQ(readFile(folder.file("users.ini")), kKeptRecord);
    EXPECT_EQ(loaded().flags & kW, 0u);
}

TEST_F(ModUserRecordsTest, AKeptRecordThatCannotBeWrittenPutsModUserDatBack) {
    ringcheck::UserRecord record = loaded();
    record.flags |= kW;
    ASSERT_TRUE(records->store(7, record));
    const std::string attempt = readFile(modUser);
    // users.ini can no longer be replaced: a folder stands in its place.
    ASSERT_EQ(unlink(folder.file("users.ini").c_str()), 0);
    ASSERT_TRUE(folder.makeFolder("users.ini"));
    ringcheck::UserRecord granted = record;
    granted.level = 50;
    granted.flags = (granted.flags & ~kW) | kV;
    EXPECT_FALSE(records->store(7, granted));
    // MODUSER.DAT still says only what the kept record holds.
    EXPECT_EQ(readFile(modUser), attempt);
}

// Another session of the caller marked the attempt on the kept record
// meanwhile: the checked write before the dial holds back, MODUSER.DAT
// with it.
TEST_F(ModUserRecordsTest, AWriteTheKeptRecordHoldsBackLeavesNoModUserDat) {
    ASSERT_TRUE(
        writeFile(folder.file("users.ini"), "[user 7]\nname=Jo Caller\nflags=W\nvoice=555-0101\n"));
    ringcheck::UserRecord before = loaded();
    ringcheck::UserRecord marked = before;
    marked.flags |= kW;
    RecordCheck markOnDisk = [](const ringcheck::UserRecord& onDisk) {
        return (onDisk.flags & kW) != 0 ? Status(Fault("marked elsewhere")) : Status();
    };
    auto result = records->applyChecked(7, changeBetween(before, marked), markOnDisk);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kHeldBack);
    EXPECT_FALSE(exists(modUser));
}

TEST_F(ModUserRecordsTest, AFirstWriteUndoneLeavesNoFile) {
    ASSERT_EQ(unlink(folder.file("users.ini").c_str()), 0);
    ASSERT_TRUE(folder.makeFolder("users.ini"));
    ringcheck::UserRecord record = loaded();
    record.flags |= kW;
    EXPECT_FALSE(records->store(7, record));
    EXPECT_FALSE(exists(modUser));
}

TEST_F(ModUserRecordsTest, ARemovalTheFileCannotCarryIsLogged) {
    // The caller comes with an earlier attempt mark, and is verified.
    ringcheck::UserRecord record = loaded();
    record.flags |= kW;
    ASSERT_TRUE(kept->store(7, record));
    records = std::make_unique<ModUserRecords>(
        *kept, dropFile, identityNow(dropFile, kDoor32),
        [this](const std::string& line) { logged.push_back(line); });
    ringcheck::UserRecord granted = loaded();
    granted.flags = (granted.flags & ~kW) | kV;
    ASSERT_TRUE(records->store(7, granted));
    EXPECT_EQ(readFile(modUser), "0\n\n\nV\n\n\n\n");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("removal of W"), std::string::npos) << logged[0];
}

constexpr std::uint32_t kFlag1 = 0x20u;  // flag 1: no letter, not in flag set 1

struct ModUserCase {
    const char* what;
    std::uint16_t level;
    std::uint32_t flags;
    std::uint16_t nowLevel;
    std::uint32_t nowFlags;
    const char* bytes;
    const char* removalNotWritten = nullptr;
};

void PrintTo(const ModUserCase& c, std::ostream* out) {
    *out << c.what;
}

class ModUserTable : public ::testing::TestWithParam<ModUserCase> {};

TEST_P(ModUserTable, SaysTheSessionsChange) {
    const ModUserCase& c = GetParam();
    ModUserDat dat = modUserDat(c.level, c.flags, c.nowLevel, c.nowFlags);
    EXPECT_EQ(dat.bytes, c.bytes);
    EXPECT_EQ(dat.removalNotWritten.value_or(""), c.removalNotWritten ? c.removalNotWritten : "");
    EXPECT_EQ(changesNothing(c.level, c.flags, c.nowLevel, c.nowFlags),
              std::string(c.bytes) == "0\n\n\n\n\n\n\n");
}

INSTANTIATE_TEST_SUITE_P(Table, ModUserTable,
                         ::testing::Values(
                             // before the dialer: the attempt flag
                             ModUserCase{"attempt", 20, kA, 20, kA | kW, "0\n\n\nW\n\n\n\n"},
                             // verified: the level and the granted flag; the attempt flag set
                             // and cleared again in the session is no change
                             ModUserCase{"grant", 20, kA, 50, kA | kV, "0\n50\n\nV\n\n\n\n"},
                             // the sysop cleared nothing, the door removed the attempt mark
                             ModUserCase{"removal", 20, kA | kW, 20, kA, "0\n\n\n-W\n\n\n\n"},
                             // an earlier attempt mark cleared and V granted: one line cannot
                             // say both, the grant goes in
                             ModUserCase{"both", 20, kW, 50, kV, "0\n50\n\nV\n\n\n\n", "W"},
                             // flags 1-6 have no letter in flag set 1
                             ModUserCase{"digit flag", 20, 0, 20, kFlag1, "0\n\n\n\n\n\n\n"},
                             ModUserCase{"nothing", 20, kA, 20, kA, "0\n\n\n\n\n\n\n"},
                             // a lowered level is a new level too
                             ModUserCase{"lower level", 50, 0, 10, 0, "0\n10\n\n\n\n\n\n"}));

}  // namespace

}  // namespace bbshost::door

#include "host/board/users_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bbshost {
namespace {

ringcheck::UserRecord makeRecord(const char* name, std::uint16_t level, std::uint32_t flags,
                                 const char* voice, const char* data) {
    ringcheck::UserRecord record;
    std::strcpy(record.name, name);
    record.level = level;
    record.flags = flags;
    std::strcpy(record.voiceNumber, voice);
    std::strcpy(record.dataNumber, data);
    return record;
}

constexpr const char* kBoard =
    "; our users\n"
    "[user 0]\n"
    "name=Jane Caller\n"
    "level=10\n"
    "flags=AZ16\n"
    "voice=555-0101\n"
    "data=\n"
    "city=Springfield\n"
    "\n"
    "[user 1]\n"
    "Name = Bob\n"
    "last call=2026-12-01\n";

TEST(UsersFile, ReadsTheFiveFields) {
    UsersFile users;
    ASSERT_TRUE(parseUsers(kBoard, "users.ini", users));
    ringcheck::UserRecord record;
    ASSERT_TRUE(findUser(users, 0, record));
    EXPECT_STREQ(record.name, "Jane Caller");
    EXPECT_EQ(record.level, 10);
    EXPECT_EQ(record.flags, (1u << 31) | (1u << 6) | (1u << 5) | 1u);
    EXPECT_STREQ(record.voiceNumber, "555-0101");
    EXPECT_STREQ(record.dataNumber, "");
    // Absent keys read as empty, level 0, no flags; keys in any case.
    ASSERT_TRUE(findUser(users, 1, record));
    // The value is everything after the "=", blanks kept, as in settings.ini.
    EXPECT_STREQ(record.name, " Bob");
    EXPECT_EQ(record.level, 0);
    EXPECT_EQ(record.flags, 0u);
    EXPECT_FALSE(findUser(users, 2, record));
}

TEST(UsersFile, WritesBackEveryLineItDidNotChange) {
    UsersFile users;
    ASSERT_TRUE(parseUsers(kBoard, "users.ini", users));
    EXPECT_EQ(serializeUsers(users), kBoard);
}

TEST(UsersFile, MergeChangesOnlyTheFiveFieldsOfOneRecord) {
    UsersFile users;
    ASSERT_TRUE(parseUsers(kBoard, "users.ini", users));
    ASSERT_TRUE(mergeUser(users, 1, makeRecord("Bob", 20, 1u << 30, "555 0199", "x"), "users.ini"));
    EXPECT_EQ(serializeUsers(users),
              "; our users\n"
              "[user 0]\n"
              "name=Jane Caller\n"
              "level=10\n"
              "flags=AZ16\n"
              "voice=555-0101\n"
              "data=\n"
              "city=Springfield\n"
              "\n"
              "[user 1]\n"
              "Name =Bob\n"
              "last call=2026-12-01\n"
              "level=20\n"
              "flags=B\n"
              "voice=555 0199\n"
              "data=x\n");
}

TEST(UsersFile, MergeAddsAMissingRecordAtTheEndAndReadsBackTheSame) {
    UsersFile users;
    ASSERT_TRUE(parseUsers(kBoard, "users.ini", users));
    ringcheck::UserRecord written = makeRecord("New One", 65535, 0xFFFFFFFFu, "1", "2");
    ASSERT_TRUE(mergeUser(users, 7, written, "users.ini"));
    UsersFile again;
    ASSERT_TRUE(parseUsers(serializeUsers(users), "users.ini", again));
    ringcheck::UserRecord read;
    ASSERT_TRUE(findUser(again, 7, read));
    EXPECT_STREQ(read.name, written.name);
    EXPECT_EQ(read.level, written.level);
    EXPECT_EQ(read.flags, written.flags);
    EXPECT_STREQ(read.voiceNumber, written.voiceNumber);
    EXPECT_STREQ(read.dataNumber, written.dataNumber);
    EXPECT_EQ(again.sections.back().header, "[user 7]");
}

TEST(UsersFile, MergeRefusesFieldsThatCouldNotBeReadBack) {
    UsersFile users;
    ASSERT_TRUE(parseUsers(kBoard, "users.ini", users));
    const std::string before = serializeUsers(users);
    // A line feed in a name would forge a key of its own.
    auto result = mergeUser(users, 0, makeRecord("Eve\nlevel=65535", 1, 0, "", ""), "users.ini");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kControlCharacter);
    // A field with no terminator within its 80 bytes.
    ringcheck::UserRecord unterminated = makeRecord("", 1, 0, "", "");
    std::memset(unterminated.voiceNumber, '5', sizeof unterminated.voiceNumber);
    result = mergeUser(users, 0, unterminated, "users.ini");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().problem, BoardProblem::kValueTooLong);
    EXPECT_EQ(serializeUsers(users), before);
}

// Windows Notepad starts a file it saves with a UTF-8 byte-order mark: the
// first line is read without it, and the file is written back with it, as
// the sysop's editor left it.
TEST(UsersFile, AByteOrderMarkIsSkippedAndKept) {
    const std::string marked = "\xEF\xBB\xBF[user 0]\r\nname=Jane\r\nlevel=10\r\n";
    UsersFile users;
    auto result = parseUsers(marked, "users.ini", users);
    ASSERT_TRUE(result) << describeBoardError(result.fault());
    ringcheck::UserRecord record;
    ASSERT_TRUE(findUser(users, 0, record));
    EXPECT_STREQ(record.name, "Jane");
    EXPECT_EQ(serializeUsers(users), marked);
    ASSERT_TRUE(mergeUser(users, 0, makeRecord("Jane", 20, 0, "", ""), "users.ini"));
    EXPECT_EQ(serializeUsers(users),
              "\xEF\xBB\xBF[user 0]\r\nname=Jane\r\nlevel=20\r\nflags=\r\nvoice=\r\n"
              "data=\r\n");
    // A file that holds nothing but the mark gets its first record right after it.
    UsersFile empty;
    ASSERT_TRUE(parseUsers("\xEF\xBB\xBF", "users.ini", empty));
    ASSERT_TRUE(mergeUser(empty, 3, makeRecord("New", 1, 0, "", ""), "users.ini"));
    EXPECT_EQ(serializeUsers(empty).rfind("\xEF\xBB\xBF[user 3]\n", 0), 0u)
        << serializeUsers(empty);
    // Only at the very start: the same bytes before a later line are that line's.
    EXPECT_FALSE(parseUsers("[user 0]\n\xEF\xBB\xBF[user 1]\n", "users.ini", users));
}

TEST(FlagList, LettersAndDigitsMapToTheirBitsAndBack) {
    std::uint32_t flags = 0;
    ASSERT_TRUE(parseFlagList("a z 1 6", flags));
    EXPECT_EQ(flags, (1u << 31) | (1u << 6) | (1u << 5) | 1u);
    EXPECT_EQ(formatFlagList(flags), "AZ16");
    EXPECT_EQ(formatFlagList(0), "");
    ASSERT_TRUE(parseFlagList(formatFlagList(0xFFFFFFFFu), flags));
    EXPECT_EQ(flags, 0xFFFFFFFFu);
    EXPECT_FALSE(parseFlagList("A7", flags));
}

struct BadUsers {
    std::string text;
    int line;
    BoardProblem problem;
};

// "k0=0" to "k<n-1>=<n-1>", one a line.
std::string manyKeys(int n) {
    std::string lines;
    for (int i = 0; i < n; ++i) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
        // about "k" + std::to_string(i), a prepend into a temporary.
        const std::string number = std::to_string(i);
        lines += 'k';
        lines += number;
        lines += '=';
        lines += number;
        lines += '\n';
    }
    return lines;
}

class UsersFaults : public ::testing::TestWithParam<BadUsers> {};

TEST_P(UsersFaults, NameTheLineAndTheReason) {
    UsersFile users;
    auto result = parseUsers(GetParam().text, "users.ini", users);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.fault().line, GetParam().line);
    EXPECT_EQ(result.fault().problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsersFaults,
    ::testing::Values(
        // a level past 16 bits, a signed one, an empty one
        BadUsers{"[user 0]\nlevel=65536\n", 2, BoardProblem::kBadLevel},
        BadUsers{"[user 0]\nlevel=-1\n", 2, BoardProblem::kBadLevel},
        BadUsers{"[user 0]\nlevel=\n", 2, BoardProblem::kBadLevel},
        // "7" names no flag
        BadUsers{"[user 0]\nflags=A7\n", 2, BoardProblem::kBadFlags},
        // 80 characters do not fit the 80-byte field with its terminator
        BadUsers{"[user 0]\nname=" + std::string(80, 'x') + "\n", 2, BoardProblem::kValueTooLong},
        BadUsers{"[user 0]\nvoice=" + std::string(80, '5') + "\n", 2, BoardProblem::kValueTooLong},
        // sections must be [user N], each once
        BadUsers{"[users 0]\n", 1, BoardProblem::kUnknownSection},
        BadUsers{"[user x]\n", 1, BoardProblem::kUnknownSection},
        BadUsers{"[user 1]\n[USER 01]\n", 2, BoardProblem::kDuplicateSection},
        // of two repeated records, the one repeated first in the file is named
        BadUsers{"[user 2]\n[user 1]\n[user 2]\n[user 1]\n", 3, BoardProblem::kDuplicateSection},
        // a fault before the repeat is the one reported, and one after it is not
        BadUsers{"[user 1]\nlevel=x\n[user 1]\n", 2, BoardProblem::kBadLevel},
        BadUsers{"[user 1]\n[user 1]\nlevel=x\n", 2, BoardProblem::kDuplicateSection},
        BadUsers{"[user 0]\nname=a\nNAME=b\n", 3, BoardProblem::kDuplicateKey},
        // a key repeated in a section of many keys, in another case
        BadUsers{"[user 0]\n" + manyKeys(40) + "K17=again\n", 42, BoardProblem::kDuplicateKey},
        BadUsers{"name=a\n", 1, BoardProblem::kOutsideSection},
        BadUsers{"[user 0]\nname=a\x1b\n", 2, BoardProblem::kControlCharacter}));

// The keys of one section are their own: a large section's do not count
// against the next.
TEST(UsersFile, KeysRepeatOnlyWithinASection) {
    UsersFile users;
    ASSERT_TRUE(parseUsers(
        "[user 0]\n" + manyKeys(40) + "[user 1]\n" + manyKeys(40) + "[user 2]\nk3=x\nname=C\n",
        "users.ini", users));
    ringcheck::UserRecord record;
    ASSERT_TRUE(findUser(users, 2, record));
    EXPECT_STREQ(record.name, "C");
}

// Only the lines of the record written change; every other byte stays as
// it was, whatever its line end, and lines the host adds take the line end
// of the file's first line.
TEST(UsersFile, MergeKeepsEveryOtherByteWhateverItsLineEnd) {
    const std::string before =
        "; edited on DOS, then not\r\n[user 0]\nname=A\r\n\n[user 1]\r\nname=B\ncity=Here";
    UsersFile users;
    ASSERT_TRUE(parseUsers(before, "users.ini", users));
    ASSERT_TRUE(mergeUser(users, 0, makeRecord("Ann", 5, 0, "1", ""), "users.ini"));
    EXPECT_EQ(serializeUsers(users),
              "; edited on DOS, then not\r\n[user 0]\nname=Ann\r\nlevel=5\r\nflags=\r\n"
              "voice=1\r\ndata=\r\n\n[user 1]\r\nname=B\ncity=Here");
    // A new record after a last line without a line end starts on a line of its own.
    ASSERT_TRUE(mergeUser(users, 9, makeRecord("New", 1, 0, "", ""), "users.ini"));
    const std::string& after = serializeUsers(users);
    EXPECT_EQ(after.substr(after.find("city=")),
              "city=Here\r\n[user 9]\r\nname=New\r\nlevel=1\r\nflags=\r\nvoice=\r\n"
              "data=\r\n");
}

// Records written one after another, growing and shrinking, in any order:
// every record then reads as last written, from the file in memory and from
// its text read again.
TEST(UsersFile, MergesInAnyOrderKeepEveryRecordWhereItIs) {
    UsersFile users;
    ASSERT_TRUE(parseUsers(kBoard, "users.ini", users));
    const ringcheck::UserRecord written[] = {
        makeRecord(std::string(79, 'x').c_str(), 1, 1u, "555 0000 1111", "2"),
        makeRecord("B", 2, 2u, "", ""),
        makeRecord("Third", 3, 4u, "3", "33"),
    };
    for (int recordNo : {1, 0, 5, 1, 0}) {
        int slot = recordNo == 5 ? 2 : recordNo;
        ASSERT_TRUE(mergeUser(users, recordNo, written[slot], "users.ini"));
    }
    UsersFile again;
    ASSERT_TRUE(parseUsers(serializeUsers(users), "users.ini", again));
    for (const UsersFile* file : {&users, &again}) {
        for (int recordNo : {0, 1, 5}) {
            const ringcheck::UserRecord& expected = written[recordNo == 5 ? 2 : recordNo];
            ringcheck::UserRecord read;
            ASSERT_TRUE(findUser(*file, recordNo, read));
            EXPECT_STREQ(read.name, expected.name);
            EXPECT_EQ(read.level, expected.level);
            EXPECT_EQ(read.flags, expected.flags);
            EXPECT_STREQ(read.voiceNumber, expected.voiceNumber);
        }
    }
    EXPECT_NE(serializeUsers(users).find("city=Springfield\n\n[user 1]\n"), std::string::npos);
}

TEST(UsersFile, SeventyNineCharactersFit) {
    UsersFile users;
    ASSERT_TRUE(parseUsers("[user 0]\nname=" + std::string(79, 'x') + "\n", "users.ini", users));
    ringcheck::UserRecord record;
    ASSERT_TRUE(findUser(users, 0, record));
    EXPECT_EQ(std::strlen(record.name), 79u);
}

}  // namespace
}  // namespace bbshost

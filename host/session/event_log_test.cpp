#include "host/session/event_log.h"

#include <gtest/gtest.h>

#include "host/testing/fakes.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

TEST(EventLog, OneLinePerEventWithDateAndTimeFirst) {
    test_support::TempDir folder;
    testing::FakeClock clock;
    EventLog log(folder.file("bbs.log"), clock);
    ASSERT_TRUE(log.write(0, "Ringcheck failed for user Eve\r\n2026-01-01 00:00:00 forged"));
    ASSERT_TRUE(log.write(2, "detail"));
    const std::string stamp = formatLocalTime(clock.wall);
    EXPECT_EQ(folder.read("bbs.log"),
              stamp + " Ringcheck failed for user Eve??2026-01-01 00:00:00 forged\n" + stamp +
                  " (2) detail\n");
}

TEST(EventLog, ATagGoesBeforeEveryLinesText) {
    test_support::TempDir folder;
    testing::FakeClock clock;
    EventLog log(folder.file("bbs.log"), clock, "node 3");
    ASSERT_TRUE(log.write(0, "Ringcheck successful"));
    ASSERT_TRUE(log.write(2, "detail"));
    const std::string stamp = formatLocalTime(clock.wall);
    EXPECT_EQ(folder.read("bbs.log"),
              stamp + " node 3: Ringcheck successful\n" + stamp + " node 3: (2) detail\n");
}

struct HarmlessCase {
    const char* name;
    std::string text;     // handed to the log
    std::string written;  // what the line holds after the time stamp
};

void PrintTo(const HarmlessCase& row, std::ostream* out) {
    *out << row.name;
}

class LogLineBytes : public ::testing::TestWithParam<HarmlessCase> {};

TEST_P(LogLineBytes, ControlCharactersBecomeQuestionMarks) {
    test_support::TempDir folder;
    testing::FakeClock clock;
    EventLog log(folder.file("bbs.log"), clock);
    ASSERT_TRUE(log.write(0, GetParam().text));
    EXPECT_EQ(folder.read("bbs.log"),
              formatLocalTime(clock.wall) + " " + GetParam().written + "\n");
    EXPECT_EQ(harmlessForLog(GetParam().text), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, LogLineBytes,
    ::testing::Values(
        // DEL erases the character before it on a terminal that shows the log.
        HarmlessCase{"Delete",
                     "user Eve\x7f\x7f\x7f"
                     "Adam",
                     "user Eve???Adam"},
        // ESC would start a terminal command.
        HarmlessCase{"Escape", "user \x1b[2JEve", "user ?[2JEve"},
        // A NUL and the last control character below the blank.
        HarmlessCase{"NulAndUnitSeparator", std::string("a\0b\x1f", 4), "a?b?"},
        // The blank, "~" and the bytes 0xA0-0xFF that are no UTF-8 stay.
        HarmlessCase{"PrintableAndHighBytesStay", "Eve ~ \xa0\xe1\xff", "Eve ~ \xa0\xe1\xff"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    C1, LogLineBytes,
    ::testing::Values(
        // 0x9B is the 8-bit CSI: "\x9b2J" clears a terminal in 8-bit mode.
        HarmlessCase{"EightBitCsi",
                     "user \x9b"
                     "2JEve",
                     "user ?2JEve"},
        // Every raw byte 0x80-0x9F, a code page 437 name's letters included.
        HarmlessCase{"RawC1Bytes", "M\x81ller \x80\x8f\x90\x9f", "M?ller ????"},
        // The same controls as UTF-8 characters (U+0080 to U+009F).
        HarmlessCase{"Utf8C1Controls",
                     "a\xc2\x9b"
                     "2Jb\xc2\x80\xc2\x9f",
                     "a?2Jb??"},
        // UTF-8 letters stay whole, their continuation bytes 0x80-0x9F too.
        HarmlessCase{"Utf8LettersStay", "Jos\xc3\xa9 \xc4\x80 \xe2\x82\xac \xf0\x9f\x98\x80",
                     "Jos\xc3\xa9 \xc4\x80 \xe2\x82\xac \xf0\x9f\x98\x80"},
        // A character cut short, an overlong form and a surrogate are no
        // UTF-8: their bytes 0x80-0x9F go, the others stay.
        HarmlessCase{"NoUtf8", "\xc3 \xc1\x9b \xed\xa0\x80 \xe2\x82",
                     "\xc3 \xc1? \xed\xa0? \xe2?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventLog, ReportsAFileItCannotWrite) {
    testing::FakeClock clock;
    EventLog log("/nonexistent-folder/bbs.log", clock);
    EXPECT_FALSE(log.write(0, "x"));
}

TEST(EventLog, TimeStampHasAFixedShape) {
    const std::string stamp = formatLocalTime(1766400000);
    ASSERT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[13], ':');
}

}  // namespace
}  // namespace bbshost

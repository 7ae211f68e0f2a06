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
    EXPECT_EQ(harmlessText(GetParam().text), GetParam().written);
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
        // The blank, "~" and bytes above DEL (CP437 letters) stay.
        HarmlessCase{"PrintableAndHighBytesStay", "Eve ~ \x80\x84\xff", "Eve ~ \x80\x84\xff"}),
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

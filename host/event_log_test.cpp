/*
 * Writes through an EventLog into a temporary folder and compares the entire file text, so an
 * extra line, a missing newline or a misplaced prefix fails too. The expected stamp comes from
 * formatLocalTime() on the fake clock's `wall`, which keeps the checks independent of the time
 * zone. The last test looks at the stamp alone.
 */
#include "host/event_log.h"

#include <gtest/gtest.h>

#include "host/testing/fakes.h"
#include "host/testing/temp_folder.h"

namespace bbshost {
namespace {

TEST(EventLog, OneLinePerEventWithDateAndTimeFirst) {
    testing::TempFolder folder;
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
    testing::TempFolder folder;
    testing::FakeClock clock;
    EventLog log(folder.file("bbs.log"), clock, "node 3");
    ASSERT_TRUE(log.write(0, "Ringcheck successful"));
    ASSERT_TRUE(log.write(2, "detail"));
    const std::string stamp = formatLocalTime(clock.wall);
    EXPECT_EQ(folder.read("bbs.log"),
              stamp + " node 3: Ringcheck successful\n" + stamp + " node 3: (2) detail\n");
}

TEST(EventLog, ReportsAFileItCannotWrite) {
    testing::FakeClock clock;
    EventLog log("/nonexistent-folder/bbs.log", clock);
    EXPECT_FALSE(log.write(0, "x"));
}

TEST(EventLog, TimeStampHasAFixedShape) {
    // The digits depend on the machine's time zone, so just the shape is checked: 10 + 1 + 8 = 19
    // characters.
    const std::string stamp = formatLocalTime(1766400000);
    ASSERT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[13], ':');
}

}  // namespace
}  // namespace bbshost

#include "host/session/programs_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/fakes.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

class ProgramsLogTest : public ::testing::Test {
  protected:
    ProgramsLog logAt(const std::string& name) {
        return ProgramsLog(folder.file(name), clock,
                           [this](const std::string& text) { told.push_back(text); });
    }
    test_support::TempDir folder;
    testing::FakeClock clock;
    std::vector<std::string> told;  // what bbs.log would get
};

// A programs.log that cannot be appended to loses its lines, but the sysop
// hears of each entry, with what it would have said.
TEST_F(ProgramsLogTest, AnAppendThatFailsIsTold) {
    ProgramsLog log = logAt("gone/programs.log");
    log.notFound({"zunkx", "1"}, "not found");
    log.ended(ProgramRunner::Outcome{true, 3, ""}, RunLimit{});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].rfind("cannot write to " + folder.file("gone/programs.log") + ": ", 0), 0u)
        << told[0];
    EXPECT_NE(told[0].find("; it would have said: run: zunkx 1 / not found"), std::string::npos)
        << told[0];
    EXPECT_NE(told[1].find("; it would have said: exit code 3"), std::string::npos) << told[1];
}

// The line after a run past its limit names the limit only where the
// caller of the run gave it one to name.
TEST_F(ProgramsLogTest, ARunPastItsLimitIsStoppedOnlyWhereTheLimitHasAName) {
    ProgramsLog log = logAt("programs.log");
    ProgramRunner::Outcome past{true, 143, ""};
    past.timedOut = true;
    RunLimit limit;
    limit.runFor = std::chrono::seconds(5);
    log.ended(past, limit, "GRANTSECONDS");
    log.ended(past, limit);
    const std::string stamp = formatLocalTime(clock.wall);
    EXPECT_EQ(
        folder.read("programs.log"),
        stamp + " stopped after 5 s (GRANTSECONDS), exit code 143\n" + stamp + " exit code 143\n");
    EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace bbshost

#include "host/dialout/dial_out_claim.h"

#include <gtest/gtest.h>

#include "host/dialout/dial_out.h"
#include "host/session/not_available_line.h"
#include "host/testing/fakes.h"

namespace bbshost::dialout {
namespace {

using bbshost::testing::FakeClock;
using bbshost::testing::FakeLineLocks;

constexpr std::int64_t kSecond = 1000;

// The lines of a board, who holds them, and what comes free when.
struct ClaimCase {
    const char* what;
    std::vector<std::string> devices;
    std::map<std::string, ClaimFailure> held;
    std::vector<std::pair<std::int64_t, std::string>> releases;  // seconds from the start
    std::optional<std::int64_t> signalAfter;                     // seconds from the start
    int waitSeconds = 60;
    // What comes of it.
    std::string taken;  // the entry taken, empty for none
    std::vector<std::string> told;
    int waits = 0;            // blocking waits: one per release, no polling
    std::int64_t waited = 0;  // seconds on the clock
    std::string why;          // part of the reason when none is taken
};

void PrintTo(const ClaimCase& c, std::ostream* out) {
    *out << c.what;
}

const std::string kBusy = kAllLinesBusy;
const std::string kLater = kNoLineFree;
const std::string kTellTheSysop = kNotAvailableLine;

class DialOutClaims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(DialOutClaims, TakeTheFirstFreeLineOrWaitForOne) {
    const ClaimCase& c = GetParam();
    FakeClock clock;
    FakeLineLocks locks(clock);
    locks.heldBy = c.held;
    const std::int64_t start = clock.now;
    for (const auto& [after, device] : c.releases) {
        locks.releaseAt(start + after * kSecond, device);
    }
    if (c.signalAfter) {
        locks.signalAt = start + *c.signalAfter * kSecond;
    }
    std::vector<std::string> told;
    std::vector<std::string> logged;
    auto claim = claimDialOutLine(
        c.devices, c.waitSeconds,
        DialOutClaimParts{locks, clock, [&](const std::string& text) { told.push_back(text); },
                          [&](const std::string& text) { logged.push_back(text); }});
    EXPECT_EQ(claim ? claim->device : "", c.taken);
    EXPECT_EQ(claim && claim->held != nullptr, !c.taken.empty());
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(locks.waitCount, c.waits);
    EXPECT_EQ(clock.now - start, c.waited * kSecond);
    if (!c.taken.empty()) {
        // Held by this session until the claim goes, and then free again.
        const std::string device = deviceWithoutRate(c.taken);
        EXPECT_EQ(locks.heldBy.count(device), 1u);
        ASSERT_TRUE(claim);
        claim->held.reset();
        EXPECT_EQ(locks.heldBy.count(device), 0u);
    } else {
        ASSERT_FALSE(claim);
        EXPECT_NE(claim.fault().why.find(c.why), std::string::npos) << claim.fault().why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialOutClaims,
    ::testing::Values(
        // one free modem: taken at once, the caller told nothing
        ClaimCase{"one free", {"/dev/ttyS0"}, {}, {}, {}, 60, "/dev/ttyS0", {}, 0, 0, ""},
        // the first is another node's: the second is taken, with its rate as written
        ClaimCase{"first held",
                  {"/dev/ttyUSB0@115200", "/dev/ttyUSB1@115200"},
                  {{"/dev/ttyUSB0", ClaimFailure::kHeldBySession}},
                  {},
                  {},
                  60,
                  "/dev/ttyUSB1@115200",
                  {},
                  0,
                  0,
                  ""},
        // a missing first modem is passed over, not waited for
        ClaimCase{"first missing",
                  {"/dev/ttyUSB0", "/dev/ttyUSB1"},
                  {{"/dev/ttyUSB0", ClaimFailure::kUnusable}},
                  {},
                  {},
                  60,
                  "/dev/ttyUSB1",
                  {},
                  0,
                  0,
                  ""},
        // all busy, the second frees after 20 s: one wait, then it is taken
        ClaimCase{"one frees",
                  {"/dev/ttyS0", "/dev/ttyS1"},
                  {{"/dev/ttyS0", ClaimFailure::kHeldBySession},
                   {"/dev/ttyS1", ClaimFailure::kHeldByProgram}},
                  {{20, "/dev/ttyS1"}},
                  {},
                  60,
                  "/dev/ttyS1",
                  {kBusy},
                  1,
                  20,
                  ""},
        // a release of a line someone else takes first: the wait goes on
        // for the time left, and the next release is taken
        ClaimCase{"taken by another waiter first",
                  {"/dev/ttyS0"},
                  {{"/dev/ttyS0", ClaimFailure::kHeldBySession}},
                  {{10, "/dev/ttyS9"}, {30, "/dev/ttyS0"}},
                  {},
                  60,
                  "/dev/ttyS0",
                  {kBusy},
                  2,
                  30,
                  ""},
        // nothing frees: the whole DIALOUTWAIT in one wait, then try later
        ClaimCase{"none frees",
                  {"/dev/ttyS0", "/dev/ttyS1"},
                  {{"/dev/ttyS0", ClaimFailure::kHeldBySession},
                   {"/dev/ttyS1", ClaimFailure::kHeldBySession}},
                  {},
                  {},
                  60,
                  "",
                  {kBusy, kLater},
                  1,
                  60,
                  "no dial-out line came free in 60 s"},
        // a release after the wait is over is not waited for
        ClaimCase{"frees too late",
                  {"/dev/ttyS0"},
                  {{"/dev/ttyS0", ClaimFailure::kHeldBySession}},
                  {{61, "/dev/ttyS0"}},
                  {},
                  60,
                  "",
                  {kBusy, kLater},
                  1,
                  60,
                  "came free in 60 s"},
        // DIALOUTWAIT=0: no wait at all
        ClaimCase{"no wait",
                  {"/dev/ttyS0"},
                  {{"/dev/ttyS0", ClaimFailure::kHeldBySession}},
                  {},
                  {},
                  0,
                  "",
                  {kLater},
                  0,
                  0,
                  "DIALOUTWAIT is 0"},
        // no device can be used at all (missing, say): nothing to wait for,
        // and no "try again later" for what only the sysop can mend
        ClaimCase{"all unusable",
                  {"/dev/ttyUSB0"},
                  {{"/dev/ttyUSB0", ClaimFailure::kUnusable}},
                  {},
                  {},
                  60,
                  "",
                  {kTellTheSysop},
                  0,
                  0,
                  "no dial-out line can be used: /dev/ttyUSB0: held"},
        // the caller or the BBS going (a signal) ends the wait at once
        ClaimCase{"signal",
                  {"/dev/ttyS0"},
                  {{"/dev/ttyS0", ClaimFailure::kHeldBySession}},
                  {},
                  5,
                  60,
                  "",
                  {kBusy, kLater},
                  1,
                  5,
                  "ended by a signal"}));

}  // namespace
}  // namespace bbshost::dialout

#pragma once
// Test doubles for the real driver: a clock that moves only when waited on,
// so no test sleeps, and a Diagnostics that keeps what it was told.  The
// clock's readings and waits are bounded (tests/support/reading_bound.h): a
// loop that never waits for time to pass fails the test instead of spinning.

#include <poll.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialer/platform/posix/diagnostics.h"
#include "dialer/platform/posix/time_source.h"
#include "tests/support/reading_bound.h"

namespace zunkx::testing {

class FakeTimeSource final : public TimeSource {
  public:
    // Monotonic time starts at `monotonic`; the wall clock shows `wall`
    // nanoseconds since local midnight.
    explicit FakeTimeSource(std::int64_t wall = 0, std::int64_t monotonic = 1'000'000'000)
        : wall_(wall), now_(monotonic) {}

    std::int64_t monotonicNs() override {
        bound_.count();
        return now_;
    }
    std::int64_t localNsSinceMidnight() override {
        bound_.count();
        ++wallReadings;
        return wall_;
    }
    // Looks at the descriptor without waiting; with nothing to report the
    // time jumps to `untilNs`, as if the wait had run out.
    short waitFor(int fd, short events, std::int64_t untilNs) override {
        bound_.count();
        waits.push_back(untilNs);
        if (beforeWait) {
            beforeWait();
        }
        pollfd pfd{fd, events, 0};
        if (::poll(&pfd, 1, 0) > 0) {
            return pfd.revents;
        }
        advanceTo(untilNs);
        return 0;
    }
    void sleepUntil(std::int64_t untilNs) override {
        bound_.count();
        sleeps.push_back(untilNs);
        advanceTo(untilNs);
    }

    void advance(std::int64_t ns) { now_ += ns; }
    void setWall(std::int64_t wall) { wall_ = wall; }

    // Runs at the start of every waitFor: the other end acting meanwhile.
    std::function<void()> beforeWait;
    std::vector<std::int64_t> waits;   // deadlines of waitFor, in order
    std::vector<std::int64_t> sleeps;  // deadlines of sleepUntil, in order
    int wallReadings = 0;

  private:
    void advanceTo(std::int64_t t) {
        if (t > now_) {
            now_ = t;
        }
    }
    std::int64_t wall_;
    std::int64_t now_;
    test_support::ReadingBound bound_{"the fake time source"};
};

class CapturingDiagnostics final : public Diagnostics {
  public:
    void report(std::string_view message) override { messages.emplace_back(message); }
    void note(std::string_view message) override { notes.emplace_back(message); }
    std::vector<std::string> messages;
    std::vector<std::string> notes;
};

}  // namespace zunkx::testing

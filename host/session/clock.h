#pragma once
// Time as the host needs it, behind an interface so tests can run on a fake
// clock that never sleeps.

#include <cstdint>
#include <ctime>
#include <string>

namespace bbshost {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary start; never goes back.
    virtual std::int64_t monotonicMillis() = 0;
    // The wall clock, for dates in the log and the message base.
    virtual std::time_t wallTime() = 0;
};

// CLOCK_MONOTONIC and time().
class SystemClock : public Clock {
  public:
    std::int64_t monotonicMillis() override;
    std::time_t wallTime() override;
};

// "2026-12-22 12:45:03" in local time.
std::string formatLocalTime(std::time_t when);

}  // namespace bbshost

#pragma once
// The caller's time limit for the session.

#include <cstdint>

#include "host/session/clock.h"

namespace bbshost {

class TimeKeeper {
  public:
    // The caller has `minutes` from now.
    TimeKeeper(Clock& clock, int minutes);

    // Whole minutes left, rounded down; negative once the time is over.
    int minutesLeft();
    // Adds `minutes` (signed) to the time left.  Saturates instead of
    // overflowing on absurd values.
    void adjust(int minutes);
    // The monotonic millisecond at which the time runs out.
    std::int64_t deadlineMillis() const { return deadline_; }
    bool isOver() { return clock_.monotonicMillis() >= deadline_; }

  private:
    Clock& clock_;
    std::int64_t deadline_;
};

}  // namespace bbshost

#pragma once
// A clock for tests that always tells the same second.  Its readings are
// bounded (tests/support/reading_bound.h): code that waits for the second to
// change fails the test instead of spinning.

#include "module/seconds_clock.h"
#include "tests/support/reading_bound.h"

namespace ringcheck::testing {

class FixedClock : public SecondsClock {
  public:
    explicit FixedClock(long long seconds) : seconds(seconds) {}
    long long nowSeconds() override {
        bound_.count();
        return seconds;
    }
    long long seconds;

  private:
    test_support::ReadingBound bound_{"the fixed module clock"};
};

}  // namespace ringcheck::testing

#pragma once
// A clock for tests that always tells the same second.

#include "module/seconds_clock.h"

namespace ringcheck::testing {

class FixedClock : public SecondsClock {
  public:
    explicit FixedClock(long long seconds) : seconds(seconds) {}
    long long nowSeconds() override { return seconds; }
    long long seconds;
};

}  // namespace ringcheck::testing

#pragma once
// Where the call-back code's seed comes from: the current time in seconds.

namespace ringcheck {

class SecondsClock {
  public:
    virtual ~SecondsClock() = default;
    // Seconds since the epoch (any fixed origin will do: only the low
    // 16 bits are used).
    virtual long long nowSeconds() = 0;
};

// The system clock (stateless; lives for the whole process).
SecondsClock& platformSecondsClock();

}  // namespace ringcheck

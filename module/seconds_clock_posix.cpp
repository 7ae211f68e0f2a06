#include <ctime>

#include "module/seconds_clock.h"

namespace ringcheck {
namespace {

class SystemSecondsClock final : public SecondsClock {
  public:
    long long nowSeconds() override { return static_cast<long long>(std::time(nullptr)); }
};

// Built before any run starts, so that no run ever constructs it.
SystemSecondsClock systemClock;

}  // namespace

SecondsClock& platformSecondsClock() {
    return systemClock;
}

}  // namespace ringcheck

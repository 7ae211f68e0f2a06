#pragma once
// The real clocks: CLOCK_MONOTONIC, CLOCK_REALTIME with localtime_r, ppoll
// and clock_nanosleep.

#include "dialer/platform/posix/time_source.h"

namespace zunkx {

class SystemTimeSource final : public TimeSource {
  public:
    std::int64_t monotonicNs() override;
    std::int64_t localNsSinceMidnight() override;
    short waitFor(int fd, short events, std::int64_t untilNs) override;
    void sleepUntil(std::int64_t untilNs) override;
};

}  // namespace zunkx

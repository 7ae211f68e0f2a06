#include "dialer/port/tick_timer.h"

namespace zunkx {

TickReading TickTimer::ticksNow() {
    const TickReading reading = readClock();
    clock_.deadlineAhead(1);
    return reading;
}

TickReading TickTimer::readClock() {
    const BiosTimeReading raw = clock_.readTime();
    TickReading reading;
    reading.count = (static_cast<std::uint32_t>(raw.cx) << 16) | raw.dx;
    reading.midnight = raw.al != 0;
    // The BIOS reports midnight once only: remember it, or a wait that spans
    // midnight would see the count restart at 0 and stall for a day.
    if (reading.midnight) {
        dayOffset_ += kTicksPerDay;
    }
    return reading;
}

std::uint32_t TickTimer::deadlineAfter(std::int16_t tenths) {
    const std::uint32_t now = readClock().count + dayOffset_;
    // A negative wait would put the deadline behind the count, or wrap it
    // to a huge value just after midnight: hold it at no wait at all.
    const std::int32_t wanted = tenths < 0 ? 0 : static_cast<std::int32_t>(tenths);
    const std::int32_t length = wanted * 182 / 100;
    const std::uint32_t deadline = now + static_cast<std::uint32_t>(length);
    clock_.deadlineAhead(deadline - now + 1);
    return deadline;
}

bool TickTimer::deadlinePassed(std::uint32_t deadline) {
    const std::uint32_t now = readClock().count + dayOffset_;
    if (now > deadline) {
        return true;
    }
    // The loop that asked waits on this deadline: nothing it can see by the
    // clock changes before the first reading past it.
    clock_.deadlineAhead(deadline - now + 1);
    return false;
}

void TickTimer::pauseTenths(std::int16_t tenths) {
    const std::uint32_t deadline = deadlineAfter(tenths);
    while (!deadlinePassed(deadline)) {
    }
}

}  // namespace zunkx

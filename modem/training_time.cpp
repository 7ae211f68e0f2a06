#include "modem/training_time.h"

#include <cstdint>
#include <iterator>

namespace modem {

namespace {

struct Point {
    long bps;
    int ms;
};

// Typical of real modems: the faster the modulation, the longer the line
// probing and equaliser training before the carrier is up.
constexpr Point kPoints[] = {{2400, 3000}, {14400, 6000}, {33600, 12000}, {56000, 20000}};

}  // namespace

int handshakeMsForSpeed(long bps) {
    if (bps <= kPoints[0].bps) {
        return kPoints[0].ms;
    }
    for (std::size_t i = 1; i < std::size(kPoints); ++i) {
        const Point& low = kPoints[i - 1];
        const Point& high = kPoints[i];
        if (bps <= high.bps) {
            const std::int64_t span = static_cast<std::int64_t>(high.ms - low.ms) * (bps - low.bps);
            return low.ms + static_cast<int>(span / (high.bps - low.bps));
        }
    }
    return std::end(kPoints)[-1].ms;
}

}  // namespace modem

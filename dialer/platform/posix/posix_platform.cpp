/*
 * Builds and owns the time sources, clock and driver, and lends out the last two by reference for
 * the platform object's lifetime. Construction also installs the process-wide hang-up on stop
 * signals. Ending maps the exit code to how the driver closes its ports.
 */
#include "dialer/platform/posix/posix_platform.h"

#include <utility>

#include "dialer/platform/posix/diagnostics.h"
#include "dialer/platform/posix/posix_bios_clock.h"
#include "dialer/platform/posix/posix_fossil_driver.h"
#include "dialer/platform/posix/stop_hang_up.h"
#include "dialer/platform/posix/system_time_source.h"
#include "dialer/platform/posix/test_time_scale.h"
#include "dialer/platform/posix/tick_source.h"

namespace zunkx {

// Members are constructed in declaration order, so each may use only those above it.
struct PosixPlatform::Parts {
    explicit Parts(TimeScale scale) : time{realTime, std::move(scale), diagnostics} {}
    SystemTimeSource realTime;
    StderrDiagnostics diagnostics;
    ScaledTimeSource time;
    TickSource ticks{time};
    PosixBiosClock clock{ticks};
    PosixFossilDriver driver{ticks, diagnostics, processDriverSettings()};
};

PosixPlatform::PosixPlatform(TimeScale scale) {
    // A stop mid-dial hangs up, for the hang-up's second (faster on a test
    // clock, as every other wait).
    const int factor = scale.factor < 1 ? 1 : scale.factor;
    parts_ = std::make_unique<Parts>(std::move(scale));
    // Factor 10 holds for 100,000,000 ns; zero or less counts as 1, which keeps the division
    // defined.
    installStopHangUp(1'000'000'000LL / factor);
}
// Defaulted here because unique_ptr needs the complete Parts to delete it.
PosixPlatform::~PosixPlatform() = default;

FossilDriver& PosixPlatform::fossil() {
    return parts_->driver;
}
BiosClock& PosixPlatform::clock() {
    return parts_->clock;
}

void PosixPlatform::end(int exitCode) {
    parts_->driver.closePorts(exitCode == 0 ? PosixFossilDriver::Ending::kCallUp
                                            : PosixFossilDriver::Ending::kCallDown);
}

}  // namespace zunkx

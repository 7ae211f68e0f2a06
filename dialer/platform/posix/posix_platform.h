#pragma once
// The dialer's platform on POSIX: the FOSSIL driver on termios and the BIOS
// clock on the monotonic clock, wired together so that the driver's waits
// and the clock's pacing share one tick source. See posix_fossil_driver.h
// and tick_source.h for what each does.
//
// Call end() with the exit code, or keep the object alive until the program
// ends: either gives the lines back as they were found (apart from the
// speed) and removes the UUCP lock files it made; the call stays up unless
// the exit code says it is down.

#include <memory>

#include "dialer/platform/posix/test_time_scale.h"
#include "dialer/port/bios_clock.h"
#include "dialer/port/fossil_driver.h"

namespace zunkx {

class PosixPlatform {
  public:
    // Reads nothing and opens nothing until the first FOSSIL call or clock
    // reading; the lock directory is ZUNKX_LOCK_DIR (default /var/lock).
    // The clock runs `scale` fast (test_time_scale.h: the real clock unless
    // the tests' build of the dialer asks otherwise); its note is told at
    // the first clock reading.
    explicit PosixPlatform(TimeScale scale = {});
    ~PosixPlatform();
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    FossilDriver& fossil();
    BiosClock& clock();

    // The dialer ends with `exitCode`: 0 leaves the call it made up.
    void end(int exitCode);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace zunkx

// zunkx: calls a BBS caller back through a Hayes modem and reports the result
// by its exit code (see dialer/dialer_main.h); --help and --version alone
// answer those (dialer/help_and_version.h).

#include <cstdio>
#include <cstdlib>

#include "dialer/dialer_main.h"
#include "dialer/help_and_version.h"
#include "dialer/platform/posix/posix_platform.h"
#include "dialer/platform/posix/test_time_scale.h"
#include "dialer/stdio_trace_output.h"

int main(int argc, char** argv) {
    // Before the platform: asking for the usage touches no port.
    if (const auto answer = zunkx::helpOrVersion(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    const char* scale = std::getenv(zunkx::kTestTimeScaleVariable);
#ifdef ZUNKX_TEST_CLOCK
    // The tests' build: its clock may run fast (test_time_scale.h).
    zunkx::PosixPlatform platform(zunkx::readTimeScale(scale));
#else
    // The product: a real dial's time-outs are real, whatever the
    // environment the BBS was started in says.
    zunkx::PosixPlatform platform(zunkx::ignoredTimeScale(scale));
#endif
    zunkx::StdioTraceOutput trace(stdout);
    zunkx::StdioTraceOutput diagnostics(stderr);
    int status =
        zunkx::dialerMain(argc, argv, platform.fossil(), platform.clock(), trace, diagnostics);
    platform.end(status);
    return status;
}

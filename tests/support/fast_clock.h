#pragma once
// The fast clock for tests that check what the programs say, send and keep,
// not how long they take: the dialer (ZUNKX_TEST_TIME_SCALE) and modemsim
// (--time-scale) run kFastClock times fast, alike, so every pause, time-out,
// ring and handshake keeps its proportion to the others and the test does
// not sit through them in real time.  Tests of a duration, and a few end to
// end runs, keep the real clock.  docs/testing.md says which.
//
//   modem.start(dir.path(), withFastClock({"--not-ready"}));
//   runProgram({fastDialerPath(), ...}, {"FOSSIL_PORT0=" + modem.link(), kFastDialer}, ...);
//   board.useFastDialer();  // bbs-host then runs it, given kFastDialer

#include <string>
#include <vector>

namespace test_support {

inline constexpr int kFastClock = 10;

// The tests' build of the dialer, the only one that takes the fast clock
// (the product keeps real time: dialer/platform/posix/test_time_scale.h).
// Run it directly, or link it into a board (DemoBoard::useFastDialer) for
// bbs-host to find before its own.
std::string fastDialerPath();

// The dialer's environment entry for it.
inline const std::string kFastDialer = "ZUNKX_TEST_TIME_SCALE=" + std::to_string(kFastClock);

// What the dialer says on standard error, once, when its clock runs fast.
inline const std::string kFastDialerNote =
    "zunkx: the clock runs " + std::to_string(kFastClock) +
    " times fast (set by ZUNKX_TEST_TIME_SCALE, for tests only): every wait is " +
    std::to_string(kFastClock) + " times shorter\n";

// modemsim `options` with the fast clock added.
inline std::vector<std::string> withFastClock(std::vector<std::string> options = {}) {
    options.push_back("--time-scale");
    options.push_back(std::to_string(kFastClock));
    return options;
}

}  // namespace test_support

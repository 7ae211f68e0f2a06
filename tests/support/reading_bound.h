#pragma once
// A bound on how often one fake clock is read.  Code under test that waits
// on a fake clock ends when the clock moves on; a fault that keeps it from
// seeing time pass (a wrong midnight offset, end of file taken for "nothing
// waiting") would otherwise read the clock for ever at full CPU.  Every fake
// clock counts its readings here: past the bound the test fails at once and
// the reading throws ClockRunaway, so the loop ends.  Code that swallows the
// exception and reads on is stopped with abort() at twice the bound.
//
// The default bound is far above what any test needs (a dial of minutes on
// one tick per reading takes a few thousand); a clock that legitimately
// runs longer sets its own with setBound().

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace test_support {

// Thrown by a fake clock read past its bound.
class ClockRunaway : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ReadingBound {
  public:
    static constexpr long kDefaultBound = 1'000'000;

    // `clock` names the fake in the failure message.
    explicit ReadingBound(const char* clock, long bound = kDefaultBound)
        : clock_(clock), bound_(bound) {}

    // Counts one reading.  Past the bound: fails the running test (or, in a
    // program that is no test, says so on stderr) and throws ClockRunaway.
    void count() {
        ++readings_;
        if (readings_ <= bound_) {
            return;
        }
        const std::string message = std::string(clock_) + " read " + std::to_string(readings_) +
                                    " times, past its bound of " + std::to_string(bound_) +
                                    ": the code under test does not see time pass";
        if (readings_ > 2 * bound_) {
            std::fprintf(stderr, "%s (the exception was swallowed; aborting)\n", message.c_str());
            std::abort();
        }
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
            ADD_FAILURE() << message;
        } else {
            std::fprintf(stderr, "%s\n", message.c_str());
        }
        throw ClockRunaway(message);
    }

    long readings() const { return readings_; }
    void setBound(long bound) { bound_ = bound; }

  private:
    const char* clock_;
    long bound_;
    long readings_ = 0;
};

}  // namespace test_support

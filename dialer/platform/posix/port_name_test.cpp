#include "dialer/platform/posix/port_name.h"

#include <gtest/gtest.h>

namespace zunkx {
namespace {

struct PortNameCase {
    const char* name;
    const char* value;
    const char* device;  // as the dialer opens it
    long rate;
    bool refused;  // a rate that is no rate
};

void PrintTo(const PortNameCase& c, std::ostream* out) {
    *out << c.name;
}

class PortNames : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(PortNames, SplitTheRateOffAndRefuseOneThatIsNone) {
    const PortNameCase& c = GetParam();
    const PortName name = parsePortName(c.value);
    EXPECT_EQ(name.device, c.device);
    EXPECT_EQ(name.lockedRate, c.rate);
    const std::optional<std::string> problem = portRateProblem(c.value);
    EXPECT_EQ(problem.has_value(), c.refused) << problem.value_or("");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortNames,
    ::testing::Values(
        // a plain device
        PortNameCase{"Plain", "/dev/ttyS0", "/dev/ttyS0", 0, false},
        // a locked rate
        PortNameCase{"Locked", "/dev/ttyUSB0@115200", "/dev/ttyUSB0", 115200, false},
        // a letter O for a zero: the dialer would look for a device of that name
        PortNameCase{"LetterO", "/dev/ttyS0@11520O", "/dev/ttyS0@11520O", 0, true},
        // nothing after the "@"
        PortNameCase{"Empty", "/dev/ttyS0@", "/dev/ttyS0@", 0, true},
        // a sign
        PortNameCase{"Negative", "/dev/ttyS0@-1", "/dev/ttyS0@-1", 0, true},
        // more digits than any rate has
        PortNameCase{"TooLong", "/dev/ttyS0@99999999999", "/dev/ttyS0@99999999999", 0, true},
        // digits, but no rate a line runs at
        PortNameCase{"Unknown", "/dev/ttyS0@12345", "/dev/ttyS0", 12345, true},
        // zero is no rate either
        PortNameCase{"Zero", "/dev/ttyS0@0", "/dev/ttyS0", 0, true},
        // an "@" inside a name, not followed by a number
        PortNameCase{"AtInName", "/dev/serial/modem@home", "/dev/serial/modem@home", 0, false},
        // an "@" that starts the value is the name's
        PortNameCase{"AtFirst", "@115200", "@115200", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zunkx

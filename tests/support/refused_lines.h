#pragma once
// The lines that no opener of a serial line takes, the host's and the
// dialer's alike, each with what the one-line refusal says after the
// device's name.  A test of one opener runs through all of them:
//
//   INSTANTIATE_TEST_SUITE_P(Table, Refusal, ::testing::ValuesIn(refusedLines()),
//                            [](const auto& info) { return std::string(info.param.name); });
//   std::string device = prepareRefusedLine(GetParam(), dir.path(), locks.path());

#include <ostream>
#include <string>
#include <vector>

namespace test_support {

struct RefusedLine {
    const char* name;     // the case's name in the test's name
    const char* device;   // "file": a regular file in the test's folder; else as it stands
    const char* lock;     // what LCK..null holds in the lock folder beforehand, or null
    const char* message;  // what the refusal says after the device's name
};

// Test names show the case's name, not its bytes.
inline void PrintTo(const RefusedLine& line, std::ostream* os) {
    *os << line.name;
}

// Missing, RegularFile, NotATerminal, Locked (by init, a live process that
// is no parent of the test).
const std::vector<RefusedLine>& refusedLines();

// Sets the case up and gives the device to open: for "file" a regular file
// made in `folder`, any other device as it stands; the lock, if the case
// has one, written as LCK..null in `lockFolder`.  Fails the test (ADD_FAILURE) when a file
// cannot be written.
std::string prepareRefusedLine(const RefusedLine& line, const std::string& folder,
                               const std::string& lockFolder);

}  // namespace test_support

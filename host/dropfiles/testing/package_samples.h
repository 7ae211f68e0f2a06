#pragma once
// The drop files real BBS packages wrote for a door, copied into
// tests/door/samples/ (its README has what was measured with each package).
// Tests that use them get RINGCHECK_DOOR_SAMPLES, the folder, from CMake.

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace bbshost::door::testing {

struct PackageSample {
    const char* package;
    const char* file;  // in the samples folder
};

// Synchronet's two drop file types, WWIV's chain, ENiGMA½'s abracadabra,
// Mystic's DG menu command.
inline std::vector<PackageSample> packageSamples() {
    return {{"Synchronet GAP", "synchronet-3.22a-gap.DOOR.SYS"},
            {"Synchronet 52", "synchronet-3.22a-52.DOOR.SYS"},
            {"WWIV", "wwiv-5.9.door.sys"},
            {"ENiGMA", "enigma-0.5.DOOR.SYS"},
            {"Mystic", "mystic-1.10.DOOR.SYS"}};
}

inline std::string samplePath(const std::string& file) {
    return std::string(RINGCHECK_DOOR_SAMPLES) + "/" + file;
}

inline std::string sampleBytes(const std::string& file) {
    return test_support::readFile(samplePath(file));
}

}  // namespace bbshost::door::testing

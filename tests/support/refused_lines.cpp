#include "tests/support/refused_lines.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace test_support {

const std::vector<RefusedLine>& refusedLines() {
    static const std::vector<RefusedLine> lines = {
        // Nothing by that name, where lines are named (a mistyped device).
        {"Missing", "/dev/ttyNoSuchLine", nullptr, ": No such file or directory"},
        // A regular file is no line.
        {"RegularFile", "file", nullptr, ": not a terminal"},
        // A character device that is no terminal; its lock is taken and
        // given back.
        {"NotATerminal", "/dev/null", nullptr, ": not a terminal"},
        // A live process (init) holds the lock.
        {"Locked", "/dev/null", "         1\n", ": in use by process 1 (lock "},
    };
    return lines;
}

std::string prepareRefusedLine(const RefusedLine& line, const std::string& folder,
                               const std::string& lockFolder) {
    std::string path = line.device;
    if (path == "file") {
        path = folder + "/file";
        if (!writeFile(path, "not a line")) {
            ADD_FAILURE() << "cannot write " << path;
        }
    }
    if (line.lock != nullptr && !writeFile(lockFolder + "/LCK..null", line.lock)) {
        ADD_FAILURE() << "cannot write the lock in " << lockFolder;
    }
    return path;
}

}  // namespace test_support

#pragma once
// One thing the board checker found: where it is and what the module would
// do with it, in words for the sysop.

#include <ostream>
#include <string>
#include <vector>

#include "host/text/harmless_text.h"

namespace boardcheck {

struct Finding {
    std::string file;  // as found in the board folder: "ZUNK.DAT", "settings.ini"
    int line = 0;      // 1-based; 0 when the finding is about the file as a whole
    std::string text;
};

using Findings = std::vector<Finding>;

// "ZUNK.DAT:12: text", or "ZUNK.DAT: text" without a line.
std::string formatFinding(const Finding& finding);

// Text of the file shown with bytes outside 32-126 as "\xHH", so that a
// finding always stays one line (host/text/harmless_text.h).
using bbshost::harmlessForChecker;

}  // namespace boardcheck

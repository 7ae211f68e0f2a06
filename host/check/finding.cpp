#include "host/check/finding.h"

namespace boardcheck {

std::string formatFinding(const Finding& finding) {
    std::string out = finding.file;
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about ":" + std::to_string(...), a prepend into a temporary.
    if (finding.line > 0) {
        out += ':';
        out += std::to_string(finding.line);
    }
    out += ": ";
    out += finding.text;
    return out;
}

}  // namespace boardcheck

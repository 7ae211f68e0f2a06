#include "host/check/finding.h"

#include <cstdio>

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

std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

}  // namespace boardcheck

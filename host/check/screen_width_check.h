#pragma once
// Lines of the dialogue's blocks that run past column 80 once a macro holds
// a caller's value: the caller's terminal wraps them wherever column 80
// falls, mid-word ("grante" / "d.").  Each block line is measured as the
// module shows it (module/message_display.h: pieces, the first macro, the
// rest after its ">"), with the longest name, voice and data number of the
// board's callers.

#include <string>
#include <vector>

#include "host/check/caller_check.h"
#include "host/check/finding.h"
#include "module/text_file.h"

namespace boardcheck {

inline constexpr int kScreenColumns = 80;

// The longest value a macro can show, and whose it is.
struct LongestValue {
    std::size_t length = 0;
    std::string text;  // "the name of user 2 (...)"
};

// The longest name, voice and data number of the board's callers, kept as
// the callers are read one by one.
struct LongestValues {
    LongestValue name, voice, data;
    void add(const Caller& caller);
};

// Reads the open `file` (named `fileName`) from its start for every block
// the dialogue shows.
void checkScreenWidths(ringcheck::TextFile& file, const std::string& fileName,
                       const LongestValues& values, Findings& findings);
void checkScreenWidths(ringcheck::TextFile& file, const std::string& fileName,
                       const std::vector<Caller>& callers, Findings& findings);

}  // namespace boardcheck

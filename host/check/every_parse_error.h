#pragma once
// Every fault of a board file, not only the first: the host's parsers stop
// at the first faulty line, which would make a sysop fix a file one line per
// run.  The file is parsed again with each faulty line blanked (a faulty
// section header with its whole section), until it parses, so the same
// parser that refuses the file names every line it would refuse.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/board/board_error.h"

namespace boardcheck {

// Parses `text`: done, or the first fault.
using Parse = std::function<bbshost::BoardStatus(std::string_view text)>;

// The faults `parse` finds in `text`, in the order found (at most
// kMaxParseErrors).  `text` is left with every faulty line blanked (line
// numbers kept), so it then parses cleanly, unless a fault had no line.
std::vector<bbshost::BoardError> everyParseError(std::string& text, const Parse& parse);

inline constexpr std::size_t kMaxParseErrors = 100;

}  // namespace boardcheck

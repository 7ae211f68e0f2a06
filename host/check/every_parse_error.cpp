#include "host/check/every_parse_error.h"

namespace boardcheck {

namespace {

using bbshost::BoardProblem;

// Where line `number` (from 1) starts, and where its content ends (before
// its line end); npos when the text has fewer lines.
std::size_t lineStart(const std::string& text, int number) {
    std::size_t at = 0;
    for (int line = 1; line < number; ++line) {
        at = text.find('\n', at);
        if (at == std::string::npos) {
            return std::string::npos;
        }
        ++at;
    }
    return at <= text.size() ? at : std::string::npos;
}

std::size_t contentEnd(const std::string& text, std::size_t start) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
        end = text.size();
    }
    if (end > start && text[end - 1] == '\r') {
        --end;
    }
    return end;
}

// A header fault takes its keys along: left in place they would fall into
// the section before and be reported as faults they are not.
bool takesItsSection(BoardProblem problem) {
    return problem == BoardProblem::kBadSectionHeader ||
           problem == BoardProblem::kDuplicateSection || problem == BoardProblem::kUnknownSection;
}

// Blanks line `number`, or from it up to the next section header; false
// when there is no such line or it is blank already (nothing would change).
bool blank(std::string& text, int number, bool wholeSection) {
    std::size_t start = lineStart(text, number);
    if (start == std::string::npos) {
        return false;
    }
    bool changed = false;
    do {
        const std::size_t end = contentEnd(text, start);
        if (end > start) {
            text.erase(start, end - start);
            changed = true;
        }
        const std::size_t next = text.find('\n', start);
        if (next == std::string::npos) {
            break;
        }
        start = next + 1;
        const std::size_t first = text.find_first_not_of(" \t", start);
        if (first != std::string::npos && first < contentEnd(text, start) && text[first] == '[') {
            break;  // the next section stays
        }
    } while (wholeSection);
    return changed;
}

}  // namespace

std::vector<bbshost::BoardError> everyParseError(std::string& text, const Parse& parse) {
    std::vector<bbshost::BoardError> errors;
    while (errors.size() < kMaxParseErrors) {
        bbshost::BoardStatus parsed = parse(text);
        if (parsed) {
            break;
        }
        const bbshost::BoardError& error = parsed.fault();
        errors.push_back(error);
        if (error.line <= 0 || !blank(text, error.line, takesItsSection(error.problem))) {
            break;  // a fault of the whole file, or one blanking cannot mend
        }
    }
    return errors;
}

}  // namespace boardcheck

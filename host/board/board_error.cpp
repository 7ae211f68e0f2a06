#include "host/board/board_error.h"

#include "host/text/harmless_text.h"

namespace bbshost {

const char* boardProblemText(BoardProblem problem) {
    switch (problem) {
        case BoardProblem::kCannotRead:
            return "cannot be read";
        case BoardProblem::kMissingFile:
            return "is missing";
        case BoardProblem::kControlCharacter:
            return "holds a control character";
        case BoardProblem::kBadSectionHeader:
            return "section header is not of the form [name]";
        case BoardProblem::kOutsideSection:
            return "KEY=value line comes before the first [section]";
        case BoardProblem::kNoEquals:
            return "line is not a comment, a [section] or KEY=value";
        case BoardProblem::kEmptyKey:
            return "line has no key before the \"=\"";
        case BoardProblem::kDuplicateKey:
            return "key appears twice in this section";
        case BoardProblem::kDuplicateSection:
            return "section appears twice";
        case BoardProblem::kUnknownSection:
            return "section is not of the form [user N]";
        case BoardProblem::kBadLevel:
            return "level is not a number from 0 to 65535";
        case BoardProblem::kBadFlags:
            return "flags may hold only the letters A to Z and the digits 1 to 6";
        case BoardProblem::kValueTooLong:
            return "value is longer than 79 characters";
        case BoardProblem::kNoSuchRecord:
            return "has no record for this user number";
        case BoardProblem::kCannotWrite:
            return "cannot be written";
        case BoardProblem::kNotTheFileRead:
            return "is no longer the file this session read and wrote, so nothing was written "
                   "there";
        case BoardProblem::kHeldBack:
            return "holds the record in a state that forbids this write, so nothing was written";
    }
    return "has an unknown problem";
}

Fault toFault(const BoardError& error) {
    Fault fault{boardProblemText(error.problem), error.file, error.line};
    if (!error.detail.empty()) {
        fault.text += " (";
        fault.text += harmlessForScreen(error.detail);
        fault.text += ")";
    }
    return fault;
}

std::string describeBoardError(const BoardError& error) {
    // A fault without a file still names none: "" + ": " as before.
    const Fault fault = toFault(error);
    return fault.file.empty() ? ": " + fault.text : fault.describe();
}

}  // namespace bbshost

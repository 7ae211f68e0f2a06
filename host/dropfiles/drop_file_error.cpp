/*
 * Turns a drop file fault into one piece of text for people to read. A fault carries its file,
 * line and problem code; describeDropFileError joins these with the fixed phrase
 * dropFileProblemText gives for the code, and lineFault builds such a fault from its parts.
 */
#include "host/dropfiles/drop_file_error.h"

#include <utility>

#include "host/text/harmless_text.h"

namespace bbshost::door {

// Each phrase is a lower-case fragment without a full stop, because it lands mid-sentence, after
// the subject and before the detail. The literals live as long as the program, so the pointer
// stays valid.
const char* dropFileProblemText(DropFileProblem problem) {
    switch (problem) {
        case DropFileProblem::kNotFound:
            return "no such file, in any letter case";
        case DropFileProblem::kAmbiguousName:
            return "two or more files have this name in other letter cases";
        case DropFileProblem::kNotRegularFile:
            return "not a regular file";
        case DropFileProblem::kCannotRead:
            return "cannot be read";
        case DropFileProblem::kTooLarge:
            return "too large for a drop file";
        case DropFileProblem::kNulByte:
            return "holds a NUL byte, so it is no text file";
        case DropFileProblem::kMissingLine:
            return "the file ends before this line";
        case DropFileProblem::kControlCharacter:
            return "holds a control character";
        case DropFileProblem::kTooLong:
            return "is longer than 79 characters";
        case DropFileProblem::kNotANumber:
            return "is not a whole number";
        case DropFileProblem::kNoName:
            return "holds no name";
        case DropFileProblem::kMakesNoSense:
            return "makes no sense";
        case DropFileProblem::kTwoCallers:
            return "holds drop files of two different callers";
        case DropFileProblem::kCannotWrite:
            return "cannot be written back";
    }
    // Reached only by a value no case lists; with no default above, compilers can warn when a new
    // problem lacks its phrase.
    return "has an unknown problem";
}

DropFileError lineFault(const std::string& file, int line, DropFileProblem problem,
                        std::string expected, std::string detail) {
    // Filled by position: expected and detail are both strings, so swapping them would still
    // compile.
    return DropFileError{file, line, problem, std::move(expected), std::move(detail)};
}

std::string describeDropFileError(const DropFileError& error) {
    std::string text = error.file;
    if (error.line > 0) {
        // Two steps: GCC 12 at -O3 warns falsely (-Wrestrict) about
        // ":" + std::to_string(...), a prepend into a temporary.
        text += ':';
        text += std::to_string(error.line);
    }
    text += ": ";
    if (!error.subject.empty()) {
        text += harmlessForScreen(error.subject);
        text += " ";
    }
    text += dropFileProblemText(error.problem);
    if (!error.detail.empty()) {
        text += " ";
        // The detail can quote caller names read from a drop file, as the two-callers refusal
        // does, hence the filter.
        text += harmlessForScreen(error.detail);
    }
    return text;
}

}  // namespace bbshost::door

/*
 * Turns an outcome or a dial step into the line of text the outcome file holds for it. outcomeLine
 * and dialStepLine each pick a key and hand it to keyedLine, which reads the file anew and has
 * findOutcomeText look the key up. A failure comes back as a problem sentence in the OutcomeLine,
 * in place of the text. dialStepOf recognizes the step from a trace line.
 */
#include "host/door/outcome_texts.h"

#include <cstring>
#include <vector>

#include "host/board/ini_text.h"
#include "host/files/file_io.h"

namespace bbshost::door {

const char* outcomeKey(DoorOutcome outcome) {
    switch (outcome) {
        case DoorOutcome::kNone:
            return nullptr;
        case DoorOutcome::kVerified:
            return "VERIFIED";
        case DoorOutcome::kWrongCode:
            return "WRONGCODE";
        case DoorOutcome::kNoCode:
            return "NOCODE";
        case DoorOutcome::kNoAnswer:
            return "NOANSWER";
        case DoorOutcome::kLineBusy:
            return "BUSY";
        case DoorOutcome::kNotCalled:
            return "NOTCALLED";
    }
    return nullptr;
}

// Gives one of three results: a fault, an empty optional when the key is absent, or the text. The
// loop stops at the first match, so it does not look at a section line or a repeated key further
// down.
Result<std::optional<std::string>> findOutcomeText(std::string_view text, const char* key) {
    std::vector<IniLine> lines;
    if (auto status = splitIniLines(text, kOutcomeFileName, lines); !status) {
        return toFault(status.fault());
    }
    for (const IniLine& line : lines) {
        if (line.kind == IniLine::Kind::kSection) {
            return Fault{"a [section] line, but this file holds KEY=text lines only",
                         kOutcomeFileName, line.number};
        }
        if (line.kind != IniLine::Kind::kKeyValue || line.name != key) {
            continue;
        }
        // The limit is tested for the wanted key alone; an overlong text under another key has
        // been skipped by the test above.
        if (line.value.size() > kOutcomeTextMaxChars) {
            return Fault{std::string(key) + " has " + std::to_string(line.value.size()) +
                             " characters; one line holds at most " +
                             std::to_string(kOutcomeTextMaxChars),
                         kOutcomeFileName, line.number};
        }
        return std::optional<std::string>(std::string(line.value));
    }
    return std::optional<std::string>();
}

namespace {

// The text of `key` in `path`; `what` names what is then not told.
OutcomeLine keyedLine(const std::string& path, const char* key, const std::string& what) {
    OutcomeLine told;
    const std::string notTold = ": the telnet side is not told " + what + " (" + std::string(key) +
                                "); demo-board/outcome.txt has the shipped texts";
    auto read =
        readWholeFile(path, ReadLimits{.maxBytes = kOutcomeFileMaxBytes, .regularOnly = true});
    if (!read && read.fault().missing()) {
        told.problem = std::string(kOutcomeFileName) + " is not in the board folder" + notTold;
        return told;
    }
    if (!read) {
        // The reader's own two codes are sorted out first; strerror gets what is left, taken as an
        // errno value.
        const int error = read.fault().code;
        const std::string why = error == kFileTooLarge     ? "is larger than 16 KiB"
                                : error == kNotRegularFile ? "is no regular file"
                                                           : std::strerror(error);
        told.problem = std::string(kOutcomeFileName) + ": " + why + notTold;
        return told;
    }
    auto found = findOutcomeText(*read, key);
    if (!found) {
        told.problem = found.fault().describe() + notTold;
        return told;
    }
    // There are two layers here: found tests for a fault, *found for the key, and **found is the
    // text.
    if (!*found) {
        told.problem = std::string(kOutcomeFileName) + " has no " + key + "=" + notTold;
        return told;
    }
    told.line = **found;
    return told;
}

}  // namespace

OutcomeLine outcomeLine(const std::string& path, DoorOutcome outcome) {
    const char* key = outcomeKey(outcome);
    // An outcome without a key reads no file and reports no problem.
    if (key == nullptr) {
        return {};
    }
    return keyedLine(path, key, "the outcome");
}

const char* dialStepKey(DialStep step) {
    return step == DialStep::kDialing ? "DIALING" : "NOTANSWERED";
}

OutcomeLine dialStepLine(const std::string& path, DialStep step) {
    return keyedLine(path, dialStepKey(step), "of the dial");
}

// rfind with position 0 can match only at the start, so it serves as a prefix test. With dialing
// true, "zunkx: no CONNECT within 60 s" passes both tests and gives kNotAnswered; with dialing
// false the same line gives nothing.
std::optional<DialStep> dialStepOf(std::string_view traceLine, bool dialing) {
    if (traceLine.rfind("TX : ATD", 0) == 0) {
        return DialStep::kDialing;
    }
    // zunkx's trace line for an attempt that ran out of time
    // (dialer/modem_dialogue.h): "zunkx: no CONNECT within 60 s".
    if (dialing && traceLine.rfind("zunkx: no ", 0) == 0 &&
        traceLine.find(" within ") != std::string_view::npos) {
        return DialStep::kNotAnswered;
    }
    return std::nullopt;
}

}  // namespace bbshost::door

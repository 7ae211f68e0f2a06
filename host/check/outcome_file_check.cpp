/*
 * Looks up every key the door may tell in the board's outcome file and reports those that would
 * leave the telnet side without a text. The file is read once, within the door's own size limit,
 * and a failed read ends the check with a single finding. Otherwise a key without a usable text
 * joins one of three groups: faulty, absent or empty. The first two become findings, the last a
 * note.
 */
#include "host/check/outcome_file_check.h"

#include <cstring>
#include <utility>

#include "host/door/outcome_texts.h"
#include "host/files/file_io.h"

namespace boardcheck {

namespace {

namespace door = bbshost::door;

constexpr const char* kShipped = "demo-board/outcome.txt has the shipped texts";

// Every key the door looks up, in the order the door's header lists them.
std::vector<const char*> toldKeys() {
    // Holds bare pointers, as do the lists built from it below, so the key strings have to outlive
    // the whole check.
    std::vector<const char*> keys;
    for (door::DoorOutcome outcome : door::kToldOutcomes) {
        keys.push_back(door::outcomeKey(outcome));
    }
    for (door::DialStep step : door::kDialSteps) {
        keys.push_back(door::dialStepKey(step));
    }
    return keys;
}

std::string joined(const std::vector<const char*>& keys) {
    std::string out;
    for (const char* key : keys) {
        out += (out.empty() ? "" : ", ") + std::string(key);
    }
    return out;
}

// One fault of the reader and the keys it keeps from being told.
struct LineFault {
    bbshost::Fault fault;
    std::vector<const char*> keys;
};

}  // namespace

void checkOutcomeFile(const std::filesystem::path& board, Findings& findings,
                      std::vector<std::string>& notes, std::vector<std::string>& checked) {
    const std::string name = door::kOutcomeFileName;
    auto read = bbshost::readWholeFile(
        (board / name).string(),
        bbshost::ReadLimits{.maxBytes = door::kOutcomeFileMaxBytes, .regularOnly = true});
    if (!read) {
        // The code may be one of the host's own or an errno value, so the host's are tested first
        // and strerror gets only the rest. The size in the message is written out: change it
        // together with kOutcomeFileMaxBytes.
        const int error = read.fault().code;
        const std::string why = read.fault().missing()              ? "is not in the board folder"
                                : error == bbshost::kFileTooLarge   ? "is larger than 16 KiB"
                                : error == bbshost::kNotRegularFile ? "is no regular file"
                                                                    : std::strerror(error);
        findings.push_back({name, 0,
                            why +
                                ": the door tells the telnet side nothing after a call-back, "
                                "neither how it went nor that the modem is dialling, and says "
                                "so in bbs.log each session; " +
                                kShipped});
        // Leaves before the entry in `checked`, which thus names only a file that was read.
        return;
    }
    std::vector<LineFault> faults;
    std::vector<const char*> absent;
    std::vector<const char*> empty;
    for (const char* key : toldKeys()) {
        // The answer is unwrapped in layers, and the order of the tests matters: a fault first,
        // then no line for the key, then a line whose text is empty.
        auto found = door::findOutcomeText(*read, key);
        if (!found) {
            bool same = false;
            for (LineFault& known : faults) {
                if (known.fault.line == found.fault().line &&
                    known.fault.text == found.fault().text) {
                    known.keys.push_back(key);
                    same = true;
                }
            }
            if (!same) {
                faults.push_back({found.fault(), {key}});
            }
        } else if (!*found) {
            absent.push_back(key);
        } else if ((*found)->empty()) {
            empty.push_back(key);
        }
    }
    // Reported in the order the keys met them, which need not be the order of the lines.
    for (const LineFault& fault : faults) {
        findings.push_back({name, fault.fault.line,
                            fault.fault.text + ": the door tells the telnet side nothing for " +
                                joined(fault.keys) + " and writes this line to bbs.log"});
    }
    if (!absent.empty()) {
        findings.push_back({name, 0,
                            "has no line for " + joined(absent) +
                                ": the door tells the telnet side nothing for " +
                                (absent.size() == 1 ? "it" : "them") + "; " + kShipped});
    }
    if (!empty.empty()) {
        notes.push_back(name + ": " + joined(empty) + (empty.size() == 1 ? " is" : " are") +
                        " empty: the telnet side is told nothing for " +
                        (empty.size() == 1 ? "it" : "them") + ", as the sysop chose");
    }
    // Added even when there were findings: it tells what was looked at, not that it passed.
    checked.push_back("the telnet side's texts in " + name + ", read as the door reads them");
}

}  // namespace boardcheck

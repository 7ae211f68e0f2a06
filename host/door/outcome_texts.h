#pragma once
// What the telnet side is told when a door's call-back is over: the caller
// left the telnet screen at "Our modem will call you…", and the package's
// menu comes back after the door; one line says how it went.  The texts are
// the board's, in outcome.txt in the board folder, one per outcome:
//
//   ; comment
//   VERIFIED=Your number is verified.  Welcome!
//
// KEY=text lines as in settings.ini, without sections; the text is in the
// code page of the board's other texts (437) and is one line of at most 79
// characters.  An empty text tells nothing for that outcome.

#include <optional>
#include <string>
#include <string_view>

#include "host/base/result.h"
#include "host/board/board_error.h"

namespace bbshost::door {

inline constexpr const char* kOutcomeFileName = "outcome.txt";
// The file is a few lines of text: anything larger is no outcome file.
inline constexpr std::size_t kOutcomeFileMaxBytes = 16384;
inline constexpr std::size_t kOutcomeTextMaxChars = 79;

enum class DoorOutcome {
    kNone,       // no call-back was tried: the telnet side saw the whole dialogue
    kVerified,   // the right code on the call-back
    kWrongCode,  // called back, the right code was not typed
    kNoCode,     // called back, the call ended before a code was typed
    kNoAnswer,   // the dialer ran and the call did not connect
    kLineBusy,   // no call-back line was free: nothing was dialled
    kNotCalled,  // the call-back could not be made (the dialer failed, or could not run)
};

// The outcome's key in outcome.txt; null for kNone.
const char* outcomeKey(DoorOutcome outcome);

// Every outcome the telnet side is told of, in the order outcome.txt lists them.
inline constexpr DoorOutcome kToldOutcomes[] = {
    DoorOutcome::kVerified, DoorOutcome::kWrongCode, DoorOutcome::kNoCode,
    DoorOutcome::kNoAnswer, DoorOutcome::kLineBusy,  DoorOutcome::kNotCalled,
};

// The text of `key` in the file's bytes `text` (the first line of that key);
// nullopt when there is none.  A faulty line met before the key's first
// line fails the lookup (as settings.ini's would: no "=", a control
// character; and a [section]), and so does a text too long for one line
// on the key's own line: the fault names outcome.txt and that line
// (describe() is the line for bbs.log).  Keys before a faulty line are
// still found.
Result<std::optional<std::string>> findOutcomeText(std::string_view text, const char* key);

struct OutcomeLine {
    std::string line;     // what to show, empty for nothing
    std::string problem;  // for bbs.log when the file cannot tell it, else empty
};

// Reads `path` (the board's outcome.txt) for `outcome`.
OutcomeLine outcomeLine(const std::string& path, DoorOutcome outcome);

// What the telnet side is told while the dialer runs, of each dial, from
// the same file, so that a caller waiting minutes sees signs of life:
//
//   DIALING=Ringcheck: our modem is calling your number now...
//   NOTANSWERED=Ringcheck: that call was not answered.
//
// Absent keys or no file: nothing is told, and `problem` says so.
enum class DialStep {
    kDialing,      // the dialer sent a dial command ("TX : ATD...")
    kNotAnswered,  // that dial ran out of time ("zunkx: no CONNECT within N s")
};

// The step's key in outcome.txt.
const char* dialStepKey(DialStep step);

inline constexpr DialStep kDialSteps[] = {DialStep::kDialing, DialStep::kNotAnswered};

// Reads `path` (the board's outcome.txt) for `step`.
OutcomeLine dialStepLine(const std::string& path, DialStep step);

// The dial step a line of the dialer's trace marks, if any.  `dialing`
// says whether the dialer's last command was a dial: only its time-out is
// a dial not answered (the reset's and the init's are not).
std::optional<DialStep> dialStepOf(std::string_view traceLine, bool dialing);

}  // namespace bbshost::door

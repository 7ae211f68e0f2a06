#pragma once
// Which number is called back, and whether it may be dialled.

#include "module/module_state.h"

namespace ringcheck {

// The menu ("MSG01" to "MSG04"), the key "1" (voice) or "2" (data) into
// `number`, then screenNumber.  Returns only when `number` may be dialled.
void chooseNumber(ModuleState& state);

// Takes the NETNUMBER prefix and the one character after it off `number`
// (only when `number` is longer than the prefix), then refuses a number
// that begins with a NONUMBERS prefix ("MSG18", "MSG19", the offer of a
// note, "MSG20", key wait, hang-up end).  A number left empty, or holding a
// blank, a tab or any other control character (below 32, or 127), which
// would split the dialer's command line or reach the modem as a command,
// shows "MSG05" in colour 1, waits for a key and takes the quiet end.
void screenNumber(ModuleState& state);

// What the screening makes of a number, its messages and endings apart.
enum class NumberVerdict { kDial, kForbidden, kUndiallable };

// Takes the NETNUMBER prefix and the one character after it off `number`
// in place, as screenNumber does, and tells what follows: kForbidden for
// a NONUMBERS prefix, kUndiallable for a number left empty or holding a
// blank, a tab or another control character, kDial otherwise.
NumberVerdict judgeNumber(char* number, const ModuleSettings& settings);

// True when `number` begins with one of the space-separated prefixes of
// `prefixes`; a prefix starts with whatever character stands at its start,
// so two spaces in a row make the next prefix begin with a space.
bool matchesForbiddenPrefix(const char* number, const char* prefixes);

}  // namespace ringcheck

#pragma once
// Which number is called back, and whether it may be dialled.

#include "module/dial_characters.h"
#include "module/module_state.h"

namespace ringcheck {

// The menu ("MSG01" to "MSG04"), the key "1" (voice) or "2" (data) into
// `number`, then screenNumber.  Returns only when `number` may be dialled.
void chooseNumber(ModuleState& state);

// Takes the NETNUMBER prefix and the one character after it off `number`
// (only when `number` is longer than the prefix), then refuses a number
// whose digits begin with the digits of a NONUMBERS prefix ("MSG18",
// "MSG19", the offer of a note, "MSG20", key wait, hang-up end).  A number
// left empty, without a digit, or holding any character but the digits and
// the separators of dial_characters.h (a blank would split the dialer's
// command line, the others act on the modem) shows "MSG05" in colour 1,
// waits for a key and takes the quiet end, after a log line naming why
// (none for an empty number: a caller without a data number is routine).
void screenNumber(ModuleState& state);

// What the screening makes of a number, its messages and endings apart.
enum class NumberVerdict { kDial, kForbidden, kUndiallable };

// Takes the NETNUMBER prefix and the one character after it off `number`
// in place, as screenNumber does, and tells what follows: kForbidden for
// a NONUMBERS prefix, kUndiallable for a number that checkDialCharacters
// faults, kDial otherwise.
NumberVerdict judgeNumber(char* number, const ModuleSettings& settings);

// True when the digits of `number` begin with the digits of one of the
// space-separated prefixes of `prefixes`; every other character, on either
// side, is left out, so no separator or dial modifier slips a number past
// a prefix.  A prefix starts with whatever character stands at its start
// (two spaces in a row make the next one begin with a space, which is no
// digit); a prefix without a digit matches nothing.
bool matchesForbiddenPrefix(const char* number, const char* prefixes);

}  // namespace ringcheck

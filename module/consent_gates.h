#pragma once
// The consent question, the attempt gate, and the two dialogue operations
// that later stages share: the yes/no question and the note to the sysop.

#include "module/module_state.h"

namespace ringcheck {

inline constexpr const char* kNoteNotWanted = " /T=Sysop, /S=Ringcheck not wanted";
inline constexpr const char* kNoteRingcheck = " /T=Sysop, /S=Ringcheck";
inline constexpr const char* kNotePrefix = " /T=Sysop, /S=Ringcheck prefix";

// Asks the host for one key of BOOLANSWER and gives it upper-cased.  Shows
// nothing itself.
char askYesNo(ModuleState& state);

// Whether an answer of askYesNo is the first (yes) or second (no)
// character of BOOLANSWER.  A character BOOLANSWER lacks matches nothing.
bool isYesKey(const ModuleState& state, char answer);
bool isNoKey(const ModuleState& state, char answer);

// Puts SYSOPAREA and `suffix` into menuData and runs menu function 27 with
// it; the host's handling is not looked at.
void leaveSysopNote(ModuleState& state, const char* suffix);

// "MSG15" at row 4; returns on consent.  A refusal shows "MSG16", offers
// the note, shows "MSG17", waits for a key and hangs up.
void consentStage(ModuleState& state);

// Returns when the caller lacks a flag of ATMPTFLAGS.  Otherwise "MSG13" at
// row 4, the offer of a note, and the hang-up end at once.
void attemptGate(ModuleState& state);

}  // namespace ringcheck

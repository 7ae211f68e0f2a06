#pragma once
// After the call-back: five minutes and three tries to type the code, then
// the reward or the refusal.  Every way out hangs up.

#include "module/module_state.h"

namespace ringcheck {

// Gives the caller exactly five minutes, shows "MSG08", and asks for the
// code ("MSG09" at row 6, up to 15 characters) up to three times; each wrong
// entry shows "MSG10" at row 8, waits for a key and blanks the row.
// Right (compared on 16 bits): "MSG12", the log line, ATMPTFLAGS cleared,
// SETFLAGS set, SETLEVEL applied when non-zero and below the stored level,
// the stored record written back, key wait.  Third wrong entry: "MSG14",
// the offer of a note, "MSG11" in colour 1.  Both give back the saved
// minutes and take the hang-up end.
[[noreturn]] void verifyCaller(ModuleState& state);

}  // namespace ringcheck

#pragma once
// The code shown before the call-back, the attempt mark, the dialer launch
// and what its exit code means.

#include "module/module_state.h"

namespace ringcheck {

// The dialer's exit codes for its own failures, each with its outcome below.
inline constexpr int kModemNotReadyLevel = 95;   // reset or init unanswered
inline constexpr int kNoFossilDriverLevel = 96;  // no driver for the port
inline constexpr int kDialFailedLevel = 97;      // no "CONNECT" in every attempt
inline constexpr int kLocalCallerLevel = 98;     // the caller sits at the console
// The dialer's own code for a command line it cannot use; a command too
// long for menuData is handled as if the dialer had given it.
inline constexpr int kCommandRefusedLevel = 99;

// "MSG21", the code ("\n%d\n\n", colour 3), "MSG06", key wait, "MSG07";
// sets the ATMPTFLAGS flags on the live record; runs the dialer with menu
// function 7 and maps its exit code: 0 returns with `callbackCode` set,
// kLocalCallerLevel ends quietly, every other code hangs up.
void showCodeAndDial(ModuleState& state);

// The outcome of a non-zero exit code: its screen text (colour 1), log
// line and ending.  Does not return.
[[noreturn]] void endForDialerLevel(ModuleState& state, int level);

}  // namespace ringcheck

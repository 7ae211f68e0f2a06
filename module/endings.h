#pragma once
// The two ways every run ends.  Both jump back to the frame that
// `runStages` set up, from any depth; nothing of the module runs after
// them, and every frame in between holds only trivially destructible data.

#include "module/module_state.h"

namespace ringcheck {

// How a call of runStages came back.
enum class RunEnd { kReturned, kQuiet, kHangUp };

// Calls `stages(state)` with the endings armed: gives kReturned when it
// came back by itself, else the ending it took.  The jump target lives
// in `state.endJump`.
RunEnd runStages(ModuleState& state, void (*stages)(ModuleState&));

// The quiet end: closes the text data file if it is open, tells the host
// with endModule, and leaves the run (the caller stays online).
[[noreturn]] void endQuietly(ModuleState& state);

// The hang-up end: closes the text data file, disconnects the caller with
// hangUp.  Should hangUp come back, the run is left at once, calling
// nothing more of the host (not even endModule).
[[noreturn]] void endWithHangUp(ModuleState& state);

}  // namespace ringcheck

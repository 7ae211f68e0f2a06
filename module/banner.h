#pragma once
// The screen header: rows 1 to 3, the title left and the board's name
// right-aligned to column 80.

#include "module/module_state.h"

namespace ringcheck {

// Clears the screen ("\f") and draws the banner; leaves colour 7.
// Upper-cases the BBSNAME value in place.
void drawBanner(ModuleState& state);

}  // namespace ringcheck

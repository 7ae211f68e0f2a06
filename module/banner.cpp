/*
 * Clears the screen and draws the header from the top down: rule, title and board name, rule.
 */
#include "module/banner.h"

#include "module/ascii_case.h"
#include "module/bounded_text.h"

namespace ringcheck {
namespace {

// 80 horizontal-line characters of code page 437.
constexpr char kRule[] =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
// 80 characters and the terminator; a rule of another length would not fill the row exactly.
static_assert(sizeof kRule == 81);

}  // namespace

void drawBanner(ModuleState& state) {
    HostServices& host = *state.host;
    char* name = state.settings.bbsName;
    const int length = boundedLength(name, static_cast<int>(sizeof state.settings.bbsName));
    host.termPrintf("\f");
    host.setColor(7);
    host.gotoXY(1, 1);
    host.termPrintf("%s", kRule);
    host.setColor(2);
    host.gotoXY(1, 2);
    host.termPrintf("Ringcheck 1.00");
    // Column 80 takes the last character: a 10-character name starts at 71 and ends at 80.
    // Upper-casing it afterwards leaves the length unchanged.
    host.gotoXY(81 - length, 2);
    upperCaseInPlace(name);
    host.termPrintf("%s", name);
    host.setColor(7);
    host.gotoXY(1, 3);
    host.termPrintf("%s", kRule);
}

}  // namespace ringcheck

#include "module/endings.h"

#include <csetjmp>

namespace ringcheck {
namespace {

constexpr int kQuietJump = 1;
constexpr int kHangUpJump = 2;

}  // namespace

RunEnd runStages(ModuleState& state, void (*stages)(ModuleState&)) {
    const int jumped = setjmp(state.endJump);
    if (jumped == 0) {
        stages(state);
        return RunEnd::Returned;
    }
    return jumped == kQuietJump ? RunEnd::Quiet : RunEnd::HangUp;
}

void endQuietly(ModuleState& state) {
    state.textFile.close();
    state.host->endModule();
    std::longjmp(state.endJump, kQuietJump);
}

void endWithHangUp(ModuleState& state) {
    state.textFile.close();
    state.host->hangUp();
    std::longjmp(state.endJump, kHangUpJump);
}

}  // namespace ringcheck

#include "module/endings.h"

#include <csetjmp>

namespace ringcheck {
namespace {

constexpr int kQuietJump = 1;
constexpr int kHangUpJump = 2;

}  // namespace

RunEnd runStages(ModuleState& state, void (*stages)(ModuleState&)) {
    // setjmp stands alone as the switch's controlling expression, one of
    // the few places where its result may be used at all.
    switch (setjmp(state.endJump)) {
        case 0:
            stages(state);
            return RunEnd::kReturned;
        case kQuietJump:
            return RunEnd::kQuiet;
        default:
            return RunEnd::kHangUp;
    }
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

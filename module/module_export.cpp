// The loadable module's one exported symbol.

#include <climits>
#include <cstdint>

#include "module/module_entry.h"
#include "module/module_main.h"

extern "C" __attribute__((visibility("default"))) int bbs_module_entry(
    ringcheck::HostServices* host, int argc, const char* const* argv) {
    if (host == nullptr || argv == nullptr) {
        return 0;
    }
    // The dialogue counts its arguments in 16 bits.
    const int clamped = argc < 0 ? 0 : (argc > INT16_MAX ? INT16_MAX : argc);
    return ringcheck::moduleMain(*host, static_cast<std::int16_t>(clamped), argv);
}

// The host calls the entry through this type; a mismatch fails here.
[[maybe_unused]] constexpr BbsModuleEntry kEntryHasHostType = &bbs_module_entry;

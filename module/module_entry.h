#pragma once
// The one C entry point that a loadable module file exports.  This header is
// all a host needs from the module: it looks the symbol up by name and
// calls it once per run.

#include "module/host_services.h"

extern "C" {

// argv[0] is the name under which the host started the module; argv[1],
// when given, its argument.  argv[argc] is a null pointer.  Always gives 0.
typedef int (*BbsModuleEntry)(ringcheck::HostServices* host, int argc, const char* const* argv);
}

namespace ringcheck {
inline constexpr const char* kModuleEntrySymbol = "bbs_module_entry";
}

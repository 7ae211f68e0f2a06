#pragma once
// The module file itself: bbs-host would load MODULE.so from the board
// folder or from its own folders; one that is missing, or that cannot be
// loaded, stops every session before the caller sees anything.

#include <string>
#include <vector>

#include "host/check/finding.h"

namespace boardcheck {

// Loads `module` (a MODULE argument, ".so" allowed) from `folders` as
// bbs-host does (host/module_loader.h) and reports why it could not; gives
// the path it loaded, empty when it could not.
std::string checkModuleFile(const std::string& module, const std::vector<std::string>& folders,
                            Findings& findings);

}  // namespace boardcheck

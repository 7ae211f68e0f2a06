/*
 * Tries the load that a session would begin with, under the name moduleNameOf makes of the
 * argument, and turns a failure into a finding for the whole file.
 */
#include "host/check/module_file_check.h"

#include "host/session/module_loader.h"

namespace boardcheck {

std::string checkModuleFile(const std::string& module, const std::vector<std::string>& folders,
                            Findings& findings) {
    const std::string name = bbshost::moduleNameOf(module);
    auto loaded = bbshost::LoadedModule::load(name, folders);
    if (!loaded) {
        findings.push_back(
            {name + ".so", 0, loaded.fault().text + ": bbs-host would stop before every session"});
        return {};
    }
    return loaded->path();
}

}  // namespace boardcheck

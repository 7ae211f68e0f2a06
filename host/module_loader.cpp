/*
 * Finds a module by trying NAME.so in each folder in turn, and works out the folder of the running
 * program. The constructor throws nothing of its own for a failed search: it leaves the entry
 * unset and the reason in error_, which the user of the object must check.
 */
#include "host/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bbshost {

LoadedModule::LoadedModule(const std::string& name, const std::vector<std::string>& folders) {
    std::string tried;
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        std::string candidate = folder + "/" + name + ".so";
        struct stat info {};
        if (stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            tried += (tried.empty() ? "" : ", ") + candidate;
            continue;
        }
        // RTLD_NOW resolves the functions the module needs at once, so a missing one fails here
        // and not in mid-session. A file that fails to load ends the search; later folders are not
        // tried.
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            error_ = "cannot load " + candidate + ": " + (why ? why : "unknown error");
            return;
        }
        void* symbol = dlsym(handle, ringcheck::kModuleEntrySymbol);
        if (symbol == nullptr) {
            error_ = candidate + " has no entry " + ringcheck::kModuleEntrySymbol;
            return;
        }
        entry_ = reinterpret_cast<BbsModuleEntry>(symbol);
        path_ = candidate;
        return;
    }
    error_ = "module " + name + ".so not found (tried " + tried + ")";
}

std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "";
    }
    std::string full(path, static_cast<size_t>(length));
    size_t slash = full.rfind('/');
    // /opt/bbs/bbs-host gives /opt/bbs; a program directly under the root gives "/", not an empty
    // string.
    return slash == std::string::npos ? "" : full.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace bbshost

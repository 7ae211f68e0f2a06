/*
 * Works out which module file to use and brings it into the process. The program's own folder
 * feeds the list of search folders, and load walks that list until a file fits, then returns the
 * entry point together with the path it came from. Failures come back as a Fault with one line of
 * text.
 */
#include "host/session/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/files/folder_names.h"

namespace bbshost {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string moduleNameOf(const std::string& argument) {
    // The size must exceed 3, so a bare ".so" is kept as it is instead of becoming an empty name.
    if (argument.size() > 3 && sameNameIgnoringCase(argument.substr(argument.size() - 3), ".so")) {
        return argument.substr(0, argument.size() - 3);
    }
    return argument;
}

Result<LoadedModule> LoadedModule::load(const std::string& name,
                                        const std::vector<std::string>& folders) {
    std::string tried;
    const std::string file = name + ".so";
    for (const std::string& folder : folders) {
        // An empty folder would turn the candidate into "/NAME.so", a file in the root directory.
        if (folder.empty()) {
            continue;
        }
        std::string candidate = folder + "/" + file;
        // The exact name wins; other letter cases count only when it is no regular file here.
        if (!isRegularFile(candidate)) {
            std::vector<std::string> fits;
            for (const std::string& entry : namesIgnoringCase(folderEntries(folder), file)) {
                if (isRegularFile(folder + "/" + entry)) {
                    fits.push_back(folder + "/" + entry);
                }
            }
            // This ends the whole search, even if a later folder holds an exact match, because
            // choosing one by directory order would be arbitrary.
            if (fits.size() > 1) {
                return Fault{"module " + file + ": " + std::to_string(fits.size()) + " files in " +
                             folder + " are that name in other letter case (" + fits[0] + ", " +
                             fits[1] + "); rename all but one"};
            }
            if (fits.empty()) {
                tried += (tried.empty() ? "" : ", ") + candidate;
                continue;
            }
            candidate = fits[0];
        }
        // RTLD_NOW resolves all undefined symbols here, so a missing function fails the load
        // instead of the middle of a call. RTLD_LOCAL keeps the module's symbols from serving
        // libraries loaded later. A file that is found but does not load ends the search too.
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            // dlerror clears its message when read, so it is called once and the pointer kept.
            const char* why = dlerror();
            return Fault{"cannot load " + candidate + ": " + (why ? why : "unknown error")};
        }
        void* symbol = dlsym(handle, ringcheck::kModuleEntrySymbol);
        if (symbol == nullptr) {
            return Fault{candidate + " has no entry " + ringcheck::kModuleEntrySymbol};
        }
        return LoadedModule(reinterpret_cast<BbsModuleEntry>(symbol), candidate);
    }
    return Fault{"module " + name + ".so not found (tried " + tried + ")"};
}

std::vector<std::string> moduleFolders(const std::string& board, const std::string& hostFolder) {
    std::vector<std::string> folders = {board};
    if (!hostFolder.empty()) {
        folders.push_back(hostFolder);
        folders.push_back(hostFolder + "/" + RINGCHECK_MODULE_DIR_FROM_PROGRAM);
    }
    return folders;
}

std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "";
    }
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string full(path, static_cast<size_t>(length));
    size_t slash = full.rfind('/');
    // For a program directly in the root, slash is 0 and one character is kept, giving "/" instead
    // of "", which would mean unknown.
    return slash == std::string::npos ? "" : full.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace bbshost

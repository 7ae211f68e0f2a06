#pragma once
// Finding and loading the module file.

#include <string>
#include <utility>
#include <vector>

#include "host/base/result.h"
#include "module/module_entry.h"

namespace bbshost {

// The module's name for a MODULE argument: "zunk.so" (".so" in any case)
// names the module "zunk", as "zunk" does.
std::string moduleNameOf(const std::string& argument);

class LoadedModule {
  public:
    // Tries `folders` in order for NAME.so, and in each folder, when that
    // name does not exist, for the one regular file that is NAME.so in
    // other letter case (DOS names have none: "ZUNK" finds zunk.so); two
    // such files stop the search.  dlopen()s the first found and looks up
    // the entry.  Fails with one line that tells why (which files were
    // tried, which two fit, or dlerror()).
    static Result<LoadedModule> load(const std::string& name,
                                     const std::vector<std::string>& folders);
    // The module stays loaded until the process ends: the host exits right
    // after the run, and unloading first would gain nothing.
    BbsModuleEntry entry() const { return entry_; }  // never null
    const std::string& path() const { return path_; }

  private:
    LoadedModule(BbsModuleEntry entry, std::string path) : entry_(entry), path_(std::move(path)) {}
    BbsModuleEntry entry_;
    std::string path_;
};

// The folder that holds the running program (/proc/self/exe), or "" when it
// cannot be told.
std::string programFolder();

// Where MODULE.so is looked for, in order: the board folder, the folder of
// bbs-host (the build tree), and the module folder of an installed bbs-host
// (PREFIX/lib/ringcheck beside PREFIX/bin).  Folders not known are left out.
std::vector<std::string> moduleFolders(const std::string& board, const std::string& hostFolder);

}  // namespace bbshost

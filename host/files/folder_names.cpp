/*
 * Takes names out of paths and folders and matches them without regard to letter case;
 * folderEntries gives the sorted list that namesIgnoringCase filters, so matches keep that order.
 */
#include "host/files/folder_names.h"

#include <dirent.h>

#include <algorithm>

namespace bbshost {

std::string baseName(const std::string& path) {
    // "doors/ZUNK.so" gives "ZUNK.so"; a path ending in "/" gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // An empty folder name means the current directory.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());  // messages that name them read the same each time
    return names;
}

std::vector<std::string> namesIgnoringCase(const std::vector<std::string>& entries,
                                           const std::string& name) {
    // Names differing only in case can stand side by side, so several may match.
    std::vector<std::string> matches;
    for (const std::string& entry : entries) {
        if (sameNameIgnoringCase(entry, name)) {
            matches.push_back(entry);
        }
    }
    return matches;
}

}  // namespace bbshost

/*
 * Finds folder entries whose names equal a given one apart from ASCII letter case. A caller first
 * takes the listing from folderEntries(), then filters it with namesIgnoringCase(), which does not
 * touch the disk. An unreadable folder gives an empty listing and therefore no matches.
 */
#include "host/folder_names.h"

#include <dirent.h>

#include <algorithm>

namespace bbshost {

namespace {

char lowerAscii(char c) {
    // Unlike tolower(), this does not depend on the locale and accepts a negative char; 'Q'
    // becomes 'q', and '_' or '7' stays.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // Unequal lengths cannot match, and the check keeps b[i] in range below.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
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
    // Empty when nothing matches; more than one entry when names differ only by case.
    std::vector<std::string> matches;
    for (const std::string& entry : entries) {
        if (equalIgnoringCase(entry, name)) {
            matches.push_back(entry);
        }
    }
    return matches;
}

}  // namespace bbshost

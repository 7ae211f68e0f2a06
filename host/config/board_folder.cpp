#include "host/config/board_folder.h"

#include <sys/stat.h>

#include <vector>

#include "host/config/board_config.h"
#include "host/files/folder_names.h"
#include "module/module_state.h"

namespace bbshost {

namespace {

constexpr const char* kUsersFile = "users.ini";

const char* textFileOf(const char* textFile) {
    return textFile != nullptr ? textFile : ringcheck::kDefaultTextFileName;
}

bool present(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string boardFileNames(const char* textFile) {
    return std::string(kSettingsFileName) + ", " + kUsersFile + " or " + textFileOf(textFile);
}

Status holdsABoard(const std::string& folder, const char* textFile) {
    if (present(folder + "/" + kSettingsFileName) || present(folder + "/" + kUsersFile)) {
        return {};
    }
    // The text data file in any letter case, as the module opens it.
    if (!namesIgnoringCase(folderEntries(folder), textFileOf(textFile)).empty()) {
        return {};
    }
    return Fault{folder + " holds no board: none of " + boardFileNames(textFile) +
                 " is there (is the door started in the board folder? --board names it)"};
}

}  // namespace bbshost

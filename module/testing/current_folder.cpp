/*
 * Switches the process-wide working directory and restores the remembered one on destruction, so
 * nested guards must end in reverse order.
 */
#include "module/testing/current_folder.h"

#include <filesystem>

namespace ringcheck::testing {

CurrentFolder::CurrentFolder(const std::string& folder)
    : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace ringcheck::testing

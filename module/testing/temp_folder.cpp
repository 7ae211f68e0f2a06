/*
 * Gives a test its own scratch directory, to be filled with files and subfolders, and removes it
 * with all its contents on destruction. It also holds a guard that changes the working directory
 * for a while.
 */
#include "module/testing/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ringcheck::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zunk-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real directory name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports failure without a filesystem exception, which would
    // end the process if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& content) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << "cannot write " << name;
}

void TempFolder::makeFolder(const std::string& name) const {
    ASSERT_EQ(::mkdir((path_ + "/" + name).c_str(), 0700), 0);
}

CurrentFolder::CurrentFolder(const std::string& folder)
    : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace ringcheck::testing

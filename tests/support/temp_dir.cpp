/*
 * Creates and removes a test's scratch folder; its members turn names into full paths and leave
 * file contents to the two free functions at the end.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {

TempDir::TempDir() {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/ringcheck-test.XXXXXX";
    if (::mkdtemp(pattern) != nullptr) {
        path_ = pattern;
    } else {
        ADD_FAILURE() << "mkdtemp failed";
    }
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}

void TempDir::write(const std::string& name, const std::string& text) const {
    if (!writeFile(file(name), text)) {
        ADD_FAILURE() << "cannot write " << file(name);
    }
}

std::string TempDir::read(const std::string& name) const {
    return readFile(file(name));
}

bool TempDir::makeFolder(const std::string& name) const {
    if (::mkdir(file(name).c_str(), 0755) != 0) {
        ADD_FAILURE() << "cannot make " << file(name);
        return false;
    }
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a late write error still shows in the result.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace test_support

#pragma once
// Files for tests: a fresh folder under /tmp for one test, and whole-file
// reads and writes.  The folder's own operations fail the running test
// (ADD_FAILURE) when they cannot do their work; the free functions only
// answer.

#include <string>

namespace test_support {

// A fresh folder under /tmp, removed with everything in it when destroyed.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder; empty when mkdtemp failed (the test has failed then).
    const std::string& path() const { return path_; }
    // `name` inside the folder (may hold sub-folders: "board/users.ini").
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` byte for byte into `name` inside the folder; fails the
    // test when it cannot.
    void write(const std::string& name, const std::string& text) const;
    // The bytes of `name` inside the folder; "" when it cannot be read.
    std::string read(const std::string& name) const;
    // Makes a sub-folder; false (and the test failed) when it cannot.
    bool makeFolder(const std::string& name) const;

  private:
    std::string path_;
};

// The bytes of the file at `path`; "" when it cannot be read.
std::string readFile(const std::string& path);
// Replaces the file at `path` with `text`; false when it cannot.
bool writeFile(const std::string& path, const std::string& text);

}  // namespace test_support

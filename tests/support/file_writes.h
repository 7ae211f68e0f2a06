#pragma once
// Counts writes of one file in a folder (inotify): each time a file of that
// name is closed after writing or moved into place.

#include <string>

namespace test_support {

class FileWrites {
  public:
    FileWrites(const std::string& folder, const std::string& name);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
    // Writes seen so far.
    int count();

  private:
    int fd_ = -1;
    std::string name_;
    int count_ = 0;
};

}  // namespace test_support

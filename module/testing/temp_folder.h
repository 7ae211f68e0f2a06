#pragma once
// A fresh folder for one test, removed with everything in it afterwards,
// and a guard that makes it the current folder for a while.

#include <string>

namespace ringcheck::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` byte for byte into `name` inside the folder.
    void write(const std::string& name, const std::string& content) const;
    // Makes a sub-folder.
    void makeFolder(const std::string& name) const;

  private:
    std::string path_;
};

// Makes `folder` the current folder until destroyed, then goes back.
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

  private:
    std::string previous_;
};

}  // namespace ringcheck::testing

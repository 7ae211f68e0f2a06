#pragma once
// A guard that makes a folder the current folder for a while, as a host
// does for the module (the text data file is opened by a relative name).

#include <string>

namespace ringcheck::testing {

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

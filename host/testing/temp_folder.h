#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <ftw.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace bbshost::testing {

class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/bbs-host-test.XXXXXX";
        char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempFolder() {
        if (!path_.empty()) {
            nftw(path_.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    static int removeOne(const char* path, const struct stat*, int, struct FTW*) {
        return ::remove(path);
    }
    std::string path_;
};

}  // namespace bbshost::testing

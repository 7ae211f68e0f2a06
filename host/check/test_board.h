#pragma once
// Test helpers: a fresh board folder that removes itself, and a text data
// file with every block of the dialogue, each closed by a terminator line.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace boardcheck::testing {

class TestBoard {
  public:
    TestBoard() {
        char pattern[] = "/tmp/board_check_XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TestBoard() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestBoard(const TestBoard&) = delete;
    TestBoard& operator=(const TestBoard&) = delete;

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << content;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// "MSG01" to "MSG21", one body line each (the first with a macro), each
// closed by "*".  Lines 1-3 are MSG01's key, body and terminator; block n
// starts at line 3n - 2.
inline std::string allBlocks() {
    std::string text;
    for (int n = 1; n <= 21; ++n) {
        const std::string key = (n < 10 ? "MSG0" : "MSG") + std::to_string(n);
        text += key + " comment\n" +
                (n == 1 ? "Hello <N>, we call <V>.\n" : "Text of " + key + "\n") + "*\n";
    }
    return text;
}

// An outcome.txt with a text for every key the door tells, so that a door's
// board checks clean of it.
inline std::string everyOutcomeText() {
    return "DIALING=Calling you now.\n"
           "NOTANSWERED=That call was not answered.\n"
           "VERIFIED=Verified.\n"
           "WRONGCODE=Called back; the code was not right.\n"
           "NOCODE=Called back; no code was typed.\n"
           "NOANSWER=Your line did not answer.\n"
           "BUSY=Our lines were busy.\n"
           "NOTCALLED=The call-back could not be made.\n";
}

}  // namespace boardcheck::testing

#pragma once
// For the tests that run the real module: a copy of the demo board's
// settings, users and texts in a fresh folder, which is the current folder
// while the object lives, since the module opens its text data file there,
// as bbs-host runs it.  DEMO_BOARD_DIR is the test target's definition.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "tests/support/temp_dir.h"

namespace bbshost {

class DemoBoardHere {
  public:
    DemoBoardHere() {
        for (const char* name : {"settings.ini", "users.ini", "zunk.dat"}) {
            board.write(name, test_support::readFile(std::string(DEMO_BOARD_DIR) + "/" + name));
        }
        char here[PATH_MAX];
        EXPECT_NE(getcwd(here, sizeof here), nullptr);
        cwd_ = here;
        EXPECT_EQ(chdir(board.path().c_str()), 0);
    }
    ~DemoBoardHere() { EXPECT_EQ(chdir(cwd_.c_str()), 0); }
    DemoBoardHere(const DemoBoardHere&) = delete;
    DemoBoardHere& operator=(const DemoBoardHere&) = delete;

    test_support::TempDir board;

  private:
    std::string cwd_;
};

}  // namespace bbshost

#pragma once
// A copy of the demo board (demo-board/: settings.ini, users.ini,
// zunk.dat, zunk-online.dat, outcome.txt) in a fresh folder, for runs of the real bbs-host, with
// short dialer waits (DELAY=5, ATTEMPTS=1) so the runs stay quick; the board's texts stay as they
// are.
//
//   DemoBoard board;
//   board.setUserKey("flags", "AW");
//   PtyProgram host;
//   ASSERT_TRUE(host.start(board.hostCommand(), {"FOSSIL_PORT0=" + modem.link()}));

#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class DemoBoard {
  public:
    DemoBoard();  // fails the test (ADD_FAILURE) when the copy cannot be made

    // The test's folder (the board is its sub-folder "board"), for modems,
    // devices and other files beside the board.
    const TempDir& dir() const { return dir_; }
    // The board folder, and `name` inside it.
    const std::string& path() const { return board_; }
    std::string file(const std::string& name) const { return board_ + "/" + name; }
    std::string read(const std::string& name) const { return readFile(file(name)); }

    // Replaces or adds KEY=value in settings.ini's [zunk] set.
    void setSetting(const std::string& key, const std::string& value);
    // Replaces KEY=value in the record of user 1, the demo's caller.
    void setUserKey(const std::string& key, const std::string& value);
    // The section of user 1 in users.ini, from "[user 1]" on.
    std::string callerRecord() const;

    // The tests' build of the dialer (fast_clock.h) linked into the board
    // folder as "zunkx", which bbs-host finds before its own: the dialer
    // then takes kFastDialer from bbs-host's environment.  Fails the test
    // (ADD_FAILURE) when the link cannot be made.
    void useFastDialer() const;

    // bbs-host on this board for user 1 at `speed` bps on port 1 (the
    // modem is port 0), running `module` ("zunk") with `moduleArgs`.
    std::vector<std::string> hostCommand(const std::string& module = "zunk",
                                         const std::string& speed = "2400",
                                         const std::vector<std::string>& moduleArgs = {}) const;

  private:
    TempDir dir_;
    std::string board_;
};

// The demo board's caller up to the dialer, on the session running it:
// consent (Y), number 1, the code read off the screen, the key after it.
// Gives the code; a prompt or a code that does not show within `seconds`
// fails the test (ADD_FAILURE) and gives nothing.
std::optional<int> playUpToTheDialer(PtyProgram& session, double seconds);

}  // namespace test_support

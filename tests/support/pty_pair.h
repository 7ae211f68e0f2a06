#pragma once
// A pseudo-terminal for tests that play the modem on a line: the test
// holds the master (the modem's side) and, unless told not to, a "keeper"
// descriptor on the slave (the line the code under test opens by name).
// The keeper keeps the line open, as a modem simulator does, so the master
// sees no hang-up when the code under test closes the line; it is also
// the test's view of the line's settings.
//
//   PtyPair pty;
//   ASSERT_TRUE(pty.open()) << pty.error();
//   openTheLine(pty.device());
//   pty.send("OK\r\n");
//   EXPECT_EQ(readCount(pty.master(), 4, 5), "ATZ\r");   // line_reads.h

#include <termios.h>

#include <functional>
#include <string>

namespace test_support {

class PtyPair {
  public:
    enum class Keeper { kKeep, kNone };

    PtyPair() = default;
    ~PtyPair();  // closes whatever is still open
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Opens a new pty, the master without blocking, and the keeper (also
    // without blocking) unless `keeper` is kNone; neither is passed on to
    // programs the test runs, so closing them is the modem going away.
    // False with error() set when any step fails; nothing stays open then.
    bool open(Keeper keeper = Keeper::kKeep);
    const std::string& error() const { return error_; }

    int master() const { return master_; }
    int keeper() const { return keeper_; }
    // The slave's name (/dev/pts/N).
    const std::string& device() const { return device_; }

    // The line's settings, read on the keeper, or on the master without
    // one (a pty's two sides share them).  Fails the test (ADD_FAILURE)
    // and gives zeroed settings when they cannot be read.
    termios settings() const;
    // Reads the settings, lets `change` alter them and sets them at once;
    // false (and the test failed) when they cannot be set.
    bool change(const std::function<void(termios&)>& change);

    // The modem sends `text`: writes it whole to the master; false (and
    // the test failed) when the write falls short.
    bool send(const std::string& text);
    // Waits at most `seconds` until bytes wait at the line's side, on the
    // keeper or, without one, on a descriptor opened for the look.  False
    // (and the test failed) when none come in time.
    bool arrived(double seconds);

    // Close one side early, as a modem that is gone would (-1 afterwards).
    void closeMaster();
    void closeKeeper();

  private:
    int master_ = -1;
    int keeper_ = -1;
    std::string device_;
    std::string error_;
};

}  // namespace test_support

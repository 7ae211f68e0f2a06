#pragma once
// A copy of the demo board in a fresh folder, for runs of the real bbs-host
// with zunk.so, with quick dialer settings and a modem on a pty.

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace faults {

using test_support::PtyProgram;
using test_support::readFile;
using test_support::startProgram;
using test_support::TempDir;
using test_support::waitProgram;
using test_support::writeFile;

class DemoBoardCopy {
  public:
    DemoBoardCopy() {
        board = dir.file("board");
        ::mkdir(board.c_str(), 0755);
        for (const char* name : {"settings.ini", "users.ini", "zunk.dat"}) {
            writeFile(file(name), readFile(std::string(DEMO_BOARD_DIR) + "/" + name));
        }
        // Short dialer waits keep the runs quick; the board's texts stay.
        setSetting("DELAY", "5");
        setSetting("ATTEMPTS", "1");
    }
    ~DemoBoardCopy() { stopModem(); }

    std::string file(const std::string& name) const { return board + "/" + name; }

    // Replaces or adds KEY=value in the [zunk] set.
    void setSetting(const std::string& key, const std::string& value) {
        std::string text = readFile(file("settings.ini"));
        const std::size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) {
            text += key + "=" + value + "\n";
        } else {
            text.replace(at + 1, text.find('\n', at + 1) - at - 1, key + "=" + value);
        }
        writeFile(file("settings.ini"), text);
    }

    // The section of record 1, the demo's caller.
    std::string callerRecord() const {
        const std::string text = readFile(file("users.ini"));
        const std::size_t at = text.find("[user 1]");
        return at == std::string::npos ? "" : text.substr(at);
    }

    bool startModem() {
        modemPid = startProgram({BIN_DIR "/modemsim", "--link", dir.file("modem")}, {},
                                dir.file("modem.out"), dir.file("modem.err"));
        for (int i = 0; i < 400 && modemPid > 0; ++i) {
            if (readFile(dir.file("modem.out")).rfind("ready", 0) == 0) {
                return true;
            }
            ::usleep(25'000);
        }
        return false;
    }
    void stopModem() {
        if (modemPid > 0) {
            ::kill(modemPid, SIGTERM);
            waitProgram(modemPid, 10);
            modemPid = -1;
        }
    }

    // bbs-host for record 1 at 2400 bps on port 1, the modem as port 0.
    bool startHost(PtyProgram& host, const std::vector<std::string>& moduleArgs = {"zunk"}) {
        std::vector<std::string> argv = {
            BIN_DIR "/bbs-host", "--board", board, "--user", "1", "--port", "1", "--speed", "2400"};
        argv.insert(argv.end(), moduleArgs.begin(), moduleArgs.end());
        return host.start(argv, {"FOSSIL_PORT0=" + dir.file("modem")});
    }

    TempDir dir;
    std::string board;
    pid_t modemPid = -1;
};

}  // namespace faults

/*
 * Gives a test its own copy of the demo board, edits the copy's settings and user record, builds
 * the bbs-host command line for it and plays the caller's answers up to the dialer. An edit reads
 * the whole file, changes the text and writes it back, so it belongs before the start of the
 * program that is to read it. Failures go through ADD_FAILURE, which records them and lets the
 * test run on.
 */
#include "tests/support/demo_board.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/fast_clock.h"
#include "tests/support/programs.h"

namespace test_support {

// board_ is built from dir_, so dir_ has to stay declared before it in the class.
DemoBoard::DemoBoard() : board_(dir_.file("board")) {
    if (dir_.path().empty() || !dir_.makeFolder("board")) {
        ADD_FAILURE() << "no folder for the board copy";
        return;
    }
    for (const char* name :
         {"settings.ini", "users.ini", "zunk.dat", "zunk-online.dat", "outcome.txt"}) {
        const std::string text = readFile(std::string(TEST_SUPPORT_DEMO_BOARD) + "/" + name);
        // An empty source counts as a failed copy too; the loop goes on, so each file that fails
        // is named.
        if (text.empty() || !writeFile(file(name), text)) {
            ADD_FAILURE() << "could not copy demo-board/" << name;
        }
    }
    // These edit the copied settings.ini, so they must follow the loop; a test's later setSetting
    // replaces them.
    setSetting("DELAY", "5");
    setSetting("ATTEMPTS", "1");
}

void DemoBoard::setSetting(const std::string& key, const std::string& value) {
    std::string text = read("settings.ini");
    // The newline in front ties the match to a line's start, so DELAY does not match inside a
    // longer key.
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) {
        text += key + "=" + value + "\n";
    } else {
        // With the newline found at 10 before "DELAY=5", the replacement starts at 11 and covers
        // 18 - 10 - 1 = 7 characters, keeping both newlines. On a last line without a newline,
        // replace() stops at the text's end.
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, key + "=" + value);
    }
    writeFile(file("settings.ini"), text);
}

void DemoBoard::setUserKey(const std::string& key, const std::string& value) {
    std::string text = read("users.ini");
    const std::size_t record = text.find("[user 1]");
    // Searching from the record's header skips the same key in earlier sections.
    const std::size_t at =
        record == std::string::npos ? record : text.find("\n" + key + "=", record);
    if (at == std::string::npos) {
        ADD_FAILURE() << "user 1 has no key " << key;
        return;
    }
    text.replace(at + 1, text.find('\n', at + 1) - at - 1, key + "=" + value);
    writeFile(file("users.ini"), text);
}

std::string DemoBoard::callerRecord() const {
    const std::string text = read("users.ini");
    const std::size_t at = text.find("[user 1]");
    return at == std::string::npos ? "" : text.substr(at);
}

void DemoBoard::useFastDialer() const {
    // EEXIST is accepted so that a second call does no harm; whatever already has that name stays.
    if (symlink(fastDialerPath().c_str(), file("zunkx").c_str()) != 0 && errno != EEXIST) {
        ADD_FAILURE() << "cannot link the tests' dialer into " << board_ << ": "
                      << std::strerror(errno);
    }
}

std::vector<std::string> DemoBoard::hostCommand(const std::string& module, const std::string& speed,
                                                const std::vector<std::string>& moduleArgs) const {
    std::vector<std::string> argv = {programPath("bbs-host"),
                                     "--board",
                                     board_,
                                     "--user",
                                     "1",
                                     "--port",
                                     "1",
                                     "--speed",
                                     speed,
                                     module};
    argv.insert(argv.end(), moduleArgs.begin(), moduleArgs.end());
    return argv;
}

std::optional<int> playUpToTheDialer(PtyProgram& session, double seconds) {
    // Sends the key only once its prompt has shown. The bound applies to each wait, so the four
    // waits together may take four times `seconds`.
    auto answer = [&](const std::string& text, const std::string& key) {
        if (!session.expect(text, seconds)) {
            ADD_FAILURE() << "never shown: " << text;
            return false;
        }
        return session.send(key);
    };
    if (!answer("call you back now? [Y/N]", "y") || !answer("Press 1 or 2:", "1")) {
        return std::nullopt;
    }
    std::optional<int> code = session.expectCode(seconds);
    if (!code) {
        ADD_FAILURE() << "no code on the screen";
        return std::nullopt;
    }
    if (!answer("wait for our call.", "x")) {
        return std::nullopt;
    }
    return code;
}

}  // namespace test_support

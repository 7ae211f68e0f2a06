// pty-caller: runs a program on a pty and plays a caller's part from a list
// of steps, for the demo's unattended run and for quick manual checks.
//
//   pty-caller [--timeout SECONDS] [--quiet] STEP... -- PROGRAM [ARGS...]
//
// Steps, in order:
//   expect=TEXT   wait until the screen shows TEXT
//   send=TEXT     type TEXT (\r, \n and \e stand for CR, LF and ESC)
//   code          wait for the call-back code the screen shows
//   send-code     type that code and Enter
//
// Shows the screen as it comes (unless --quiet).  Exits with the program's
// exit status, 124 when a step or the program's end did not come in time,
// 125 for a wrong command line.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/pty_program.h"

namespace {

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 'e' ? '\x1b' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: pty-caller [--timeout SECONDS] [--quiet] STEP... -- PROGRAM [ARGS...]\n"
                 "steps: expect=TEXT send=TEXT code send-code\n");
    return 125;
}

}  // namespace

int main(int argc, char** argv) {
    double timeout = 60;
    bool quiet = false;
    std::vector<std::string> steps;
    std::vector<std::string> program;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--timeout" && i + 1 < argc) {
            timeout = std::atof(argv[++i]);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg.rfind("expect=", 0) == 0 || arg.rfind("send=", 0) == 0 || arg == "code" ||
                   arg == "send-code") {
            steps.push_back(arg);
        } else {
            return usage();
        }
    }
    for (; i < argc; ++i) {
        program.push_back(argv[i]);
    }
    if (program.empty() || timeout <= 0) {
        return usage();
    }

    test_support::PtyProgram session;
    if (!quiet) {
        session.echoTo(STDOUT_FILENO);
    }
    if (!session.start(program)) {
        std::fprintf(stderr, "pty-caller: %s\n", session.error().c_str());
        return 125;
    }
    int code = -1;
    for (const std::string& step : steps) {
        bool done = true;
        if (step.rfind("expect=", 0) == 0) {
            done = session.expect(unescape(step.substr(7)), timeout);
        } else if (step.rfind("send=", 0) == 0) {
            done = session.send(unescape(step.substr(5)));
        } else if (step == "code") {
            auto shown = session.expectCode(timeout);
            done = shown.has_value();
            code = shown.value_or(-1);
        } else if (step == "send-code") {
            done = code >= 0 && session.send(std::to_string(code) + "\r");
        }
        if (!done) {
            std::fprintf(stderr, "\npty-caller: step \"%s\" did not come to pass in %g s\n",
                         step.c_str(), timeout);
            session.wait(1);
            return 124;
        }
    }
    const test_support::Ended ended = session.wait(timeout);
    if (!ended.finished) {
        std::fprintf(stderr, "\npty-caller: the program did not end within %g s\n", timeout);
        return 124;
    }
    return ended.exitCode < 0 ? 124 : ended.exitCode;
}

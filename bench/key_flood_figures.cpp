// The door's keys under a flood: N MiB typed at once into the caller's line
// (a pipe, as a BBS relays a telnet session), then "n"; the host's key
// reader (TerminalCallerLine under KeyReader, as the door reads its
// telnet side) takes every key until the "n".  Prints the CPU seconds and
// wall seconds it took and the MiB a CPU second; a figure, not a test.
//
//   key_flood_figures [MIB]   (default 20)

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/lines/terminal_caller_line.h"
#include "host/session/clock.h"
#include "host/session/key_reader.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::atol(argv[1]) : 20;
    int fds[2];
    if (mib <= 0 || ::pipe(fds) != 0) {
        std::fprintf(stderr, "usage: key_flood_figures [MIB]\n");
        return 2;
    }
    std::thread typist([fd = fds[1], mib] {
        const std::string block(1 << 16, 'x');
        for (long i = 0; i < mib * 16; ++i) {
            for (std::size_t done = 0; done < block.size();) {
                const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
                if (n <= 0) {
                    return;
                }
                done += static_cast<std::size_t>(n);
            }
        }
        [[maybe_unused]] const ssize_t n = ::write(fd, "n", 1);
        ::close(fd);
    });
    bbshost::TerminalCallerLine line(fds[0], STDOUT_FILENO, bbshost::ControlKeys::kAreKeys);
    bbshost::SystemClock clock;
    bbshost::KeyReader keys(line, clock);
    const double cpuStart = cpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    long count = 0;
    bool answered = false;
    for (;;) {
        const bbshost::Key key = keys.next(clock.monotonicMillis() + 60'000);
        if (key.kind != bbshost::Key::Kind::kChar) {
            break;
        }
        ++count;
        if (key.c == 'n') {
            answered = true;
            break;
        }
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    typist.join();
    ::close(fds[0]);
    std::printf(
        "%ld MiB flood then \"n\": %ld keys, the \"n\" %s; reader CPU %.3f s, wall %.3f s, "
        "%.0f MiB per CPU second\n",
        mib, count, answered ? "taken" : "NOT taken", cpu, wall,
        cpu > 0 ? static_cast<double>(mib) / cpu : 0.0);
    return answered ? 0 : 1;
}

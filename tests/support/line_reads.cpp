/*
 * Bounded reads made of poll() and one read() at a time. The three reading functions share
 * readWhile(), which repeats readSome() and differs between them only in the predicate that says
 * when enough has come. waitReadable() polls by itself and consumes nothing. Each loop holds to a
 * deadline fixed at its start, so data trickling in does not stretch the bound.
 */
#include "tests/support/line_reads.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>

#include "tests/support/deadline.h"

namespace test_support {

namespace {

// Waits look up at least every 100 ms.
constexpr int kLookMillis = 100;

enum class Read { kData, kIdle, kGone };

// Reads what is there into `got`, waiting at most `millis` for it.
Read readSome(int fd, int millis, std::string& got) {
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, millis);
    if (ready < 0) {
        // A signal that cuts poll() short counts as idle, so the line is not given up for it.
        return errno == EINTR ? Read::kIdle : Read::kGone;
    }
    if (ready == 0) {
        return Read::kIdle;
    }
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        got.append(buffer, static_cast<std::size_t>(n));
        return Read::kData;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return Read::kIdle;
    }
    return Read::kGone;
}

// Reads until `done` says so, the line is gone or `seconds` passed.
std::string readWhile(int fd, double seconds, const std::function<bool(const std::string&)>& done) {
    std::string got;
    const Clock::time_point deadline = after(seconds);
    while (!done(got)) {
        const int millis = millisUntil(deadline, kLookMillis);
        // The deadline is checked after a read, so even a bound of 0 seconds picks up one chunk of
        // what already waits.
        if (readSome(fd, millis, got) == Read::kGone || (millis == 0 && Clock::now() >= deadline)) {
            break;
        }
    }
    return got;
}

}  // namespace

std::string readCount(int fd, std::size_t count, double seconds) {
    // One read takes up to 4096 bytes, so the result can be longer than `count`.
    return readWhile(fd, seconds, [count](const std::string& got) { return got.size() >= count; });
}

std::string readUntil(int fd, const std::string& text, double seconds) {
    return readWhile(fd, seconds, [&text](const std::string& got) {
        return got.find(text) != std::string::npos;
    });
}

std::string readFor(int fd, double seconds) {
    return readWhile(fd, seconds, [](const std::string&) { return false; });
}

bool waitReadable(int fd, double seconds) {
    const Clock::time_point deadline = after(seconds);
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, millisUntil(deadline, kLookMillis));
        if (ready > 0) {
            return true;
        }
        if ((ready < 0 && errno != EINTR) || Clock::now() >= deadline) {
            return false;
        }
    }
}

}  // namespace test_support

/*
 * Counts finished writes of one name by putting an inotify watch on its folder at construction and
 * draining the queued events, without blocking, whenever count() is called; writes made before
 * construction are not seen.
 */
#include "tests/support/file_writes.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace test_support {

FileWrites::FileWrites(const std::string& folder, const std::string& name)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(name) {
    if (fd_ >= 0) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
}

FileWrites::~FileWrites() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int FileWrites::count() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = fd_ < 0 ? -1 : ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            return count_;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name) {
                ++count_;
            }
            // An event is a fixed header followed by len bytes of name, so the next one starts
            // past both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace test_support

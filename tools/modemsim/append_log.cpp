/*
 * Writes through one owned descriptor; while it is -1, after an empty path or a failed open, put()
 * does nothing.
 */
#include "tools/modemsim/append_log.h"

#include <fcntl.h>
#include <unistd.h>

namespace modemsim {

AppendLog::~AppendLog() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool AppendLog::open(const std::string& path) {
    if (path.empty()) {
        return true;
    }
    // O_APPEND puts each write at the file's current end.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

void AppendLog::put(const std::string& data) {
    if (fd_ < 0 || data.empty()) {
        return;
    }
    ssize_t ignored = ::write(fd_, data.data(), data.size());
    (void)ignored;
}

}  // namespace modemsim

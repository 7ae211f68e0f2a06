#include "host/process/system_log.h"

#include <syslog.h>

namespace bbshost {

void writeSystemLog(const std::string& text) {
    // The ident is "bbs-host" whatever the program file is called
    // (`journalctl -t bbs-host`); the connection opens at the first entry.
    ::openlog("bbs-host", LOG_PID, LOG_USER);
    ::syslog(LOG_ERR, "%s", text.c_str());
}

SystemLogStream::SystemLogStream() : std::ostream(&buffer_) {}

SystemLogStream::~SystemLogStream() {
    buffer_.emit();
}

int SystemLogStream::Buffer::overflow(int c) {
    if (c == traits_type::eof()) {
        return traits_type::not_eof(c);
    }
    if (c == '\n') {
        emit();
    } else {
        line_ += static_cast<char>(c);
    }
    return c;
}

int SystemLogStream::Buffer::sync() {
    return 0;  // a line is sent when it is whole
}

void SystemLogStream::Buffer::emit() {
    if (line_.empty()) {
        return;
    }
    // The host's own lines start with "bbs-host: "; the entry's ident says it already.
    constexpr const char* kPrefix = "bbs-host: ";
    const std::string text = line_.rfind(kPrefix, 0) == 0
                                 ? line_.substr(std::char_traits<char>::length(kPrefix))
                                 : line_;
    writeSystemLog(text);
    line_.clear();
}

}  // namespace bbshost

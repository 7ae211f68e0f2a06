#pragma once
// An append-only log file; silent when no path was given.

#include <string>

namespace modemsim {

class AppendLog {
  public:
    AppendLog() = default;
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;
    AppendLog(AppendLog&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ~AppendLog();

    // Opens `path` for appending (created when missing); true for an empty
    // path, which logs nothing. False with errno set on failure.
    bool open(const std::string& path);
    // Appends `data` whole, as far as the file takes it.
    void put(const std::string& data);

  private:
    int fd_ = -1;
};

}  // namespace modemsim

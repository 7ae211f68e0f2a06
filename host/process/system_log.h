#pragma once
// The system's log (syslog, the journal on Debian) as the place a note can
// still go when the board's own bbs.log cannot be written (a full disk) and
// standard error belongs to the caller.  The journal is the sysop's alone
// to read, and it lives apart from the board's disk.

#include <ostream>
#include <streambuf>
#include <string>

namespace bbshost {

// One syslog entry (facility user, priority error, ident "bbs-host", the
// process id with it).
void writeSystemLog(const std::string& text);

// An output stream whose every line becomes one syslog entry.
class SystemLogStream : public std::ostream {
  public:
    SystemLogStream();
    ~SystemLogStream() override;

  private:
    class Buffer : public std::streambuf {
      protected:
        int overflow(int c) override;
        int sync() override;

      private:
        void emit();
        std::string line_;
        friend class SystemLogStream;
    };
    Buffer buffer_;
};

}  // namespace bbshost

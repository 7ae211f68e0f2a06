#include "host/modes/message_sink.h"

#include <unistd.h>

#include <iostream>
#include <optional>

#include "host/process/system_log.h"
#include "host/session/bbs_host.h"
#include "host/session/clock.h"
#include "host/session/event_log.h"
#include "host/text/harmless_text.h"

namespace bbshost {

// A message quotes outside text (a key of settings.ini, a caller's name):
// made harmless before it reaches a terminal.
int refuse(const std::string& message) {
    std::cerr << "bbs-host: " << harmlessForLog(message) << "\n";
    return kExitBoardOrUsage;
}

namespace {

// Standard error at the sysop's terminal, which the session keeps raw (no
// output processing): each line goes out whole with CR LF, or the next
// would start where this one ended.
class RawTerminalStream : public std::ostream {
  public:
    RawTerminalStream() : std::ostream(&buffer_) {}
    ~RawTerminalStream() override { buffer_.pubsync(); }

  private:
    class Buffer : public std::streambuf {
      protected:
        int overflow(int c) override {
            if (c == traits_type::eof()) {
                return traits_type::not_eof(c);
            }
            if (c == '\n') {
                line_ += "\r\n";
                emit();
            } else {
                line_ += static_cast<char>(c);
            }
            return c;
        }
        int sync() override {
            emit();
            return 0;
        }

      private:
        void emit() {
            if (line_.empty()) {
                return;
            }
            std::cerr.flush();
            [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line_.data(), line_.size());
            line_.clear();
        }
        std::string line_;
    };
    Buffer buffer_;
};

class ConsoleMessages : public MessageSink {
  public:
    void boardKnown(const std::string&, const std::string&) override {}
    int refuse(const std::string& text, const std::string&) override {
        return bbshost::refuse(text);
    }
    void note(const std::string& text) override {
        std::cerr << "bbs-host: " << harmlessForLog(text) << "\n";
    }
    void summary(const std::string& text) override { std::cerr << text; }
    std::ostream& console() override { return console_; }

  private:
    RawTerminalStream console_;
};

class BoardLogMessages : public MessageSink {
  public:
    void boardKnown(const std::string& logPath, const std::string& tag) override {
        log_.emplace(logPath, clock_, tag);
    }
    int refuse(const std::string& text, const std::string& brief) override {
        if (log_) {
            note(text);
            sayToCaller(kNotAvailableLine);
        } else {
            writeSystemLog(text);
            sayToCaller("bbs-host: " + harmlessForLog(brief));
        }
        return kExitBoardOrUsage;
    }
    void note(const std::string& text) override {
        if (!log_ || !log_->write(0, "bbs-host: " + text)) {
            writeSystemLog("cannot write bbs.log: " + text);
        }
    }
    // Everything in it is in bbs.log already, or in the system log.
    void summary(const std::string&) override {}
    std::ostream& console() override { return systemLog_; }

  private:
    // One write, so that the line arrives whole; standard error may be a
    // terminal, a pipe or gone.
    static void sayToCaller(const std::string& line) {
        const std::string whole = line + "\n";
        std::cerr.flush();
        [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, whole.data(), whole.size());
    }

    // Declared before log_, which is built with it, so that it is destroyed after the log.
    SystemClock clock_;
    std::optional<EventLog> log_;
    SystemLogStream systemLog_;
};

}  // namespace

std::unique_ptr<MessageSink> consoleMessages() {
    return std::make_unique<ConsoleMessages>();
}

std::unique_ptr<MessageSink> boardLogMessages() {
    return std::make_unique<BoardLogMessages>();
}

}  // namespace bbshost

#pragma once
// Reply notes for tests: keeps every unmatched reply as the dialogue gave it.

#include <string>
#include <vector>

#include "dialer/reply_notes.h"

namespace zunkx::testing {

struct NotedReply {
    std::string line;
    ReplyEnd end;
    bool operator==(const NotedReply&) const = default;
};

class CapturingReplyNotes : public ReplyNotes {
  public:
    void unmatchedReply(std::string_view line, ReplyEnd end) override {
        replies.push_back({std::string(line), end});
    }
    void attemptTimedOut(const char* expected, std::int16_t timeoutSeconds) override {
        timeOuts.push_back(std::string(expected) + " " + std::to_string(timeoutSeconds));
    }

    // The lines alone, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        for (const NotedReply& reply : replies) {
            all.push_back(reply.line);
        }
        return all;
    }

    std::vector<NotedReply> replies;
    // Each attempt that ran out of time: "OK 4".
    std::vector<std::string> timeOuts;
};

}  // namespace zunkx::testing

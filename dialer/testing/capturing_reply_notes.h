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

    // The lines alone, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        for (const NotedReply& reply : replies) {
            all.push_back(reply.line);
        }
        return all;
    }

    std::vector<NotedReply> replies;
};

}  // namespace zunkx::testing

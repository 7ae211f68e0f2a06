#pragma once
// A trace output for tests: keeps every piece emitted.

#include <string>
#include <vector>

#include "dialer/trace_output.h"

namespace zunkx::testing {

class CapturingTraceOutput : public TraceOutput {
  public:
    void emit(std::string_view text) override { pieces.emplace_back(text); }

    std::string text() const {
        std::string all;
        for (const std::string& piece : pieces) {
            all += piece;
        }
        return all;
    }

    std::vector<std::string> pieces;  // one per emit, each flushed on its own
};

}  // namespace zunkx::testing

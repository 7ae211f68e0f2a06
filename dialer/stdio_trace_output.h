#pragma once
// The trace on a C stream (standard output for the trace, standard error for
// diagnostics), flushed after every piece.

#include <cstdio>

#include "dialer/trace_output.h"

namespace zunkx {

class StdioTraceOutput : public TraceOutput {
  public:
    explicit StdioTraceOutput(std::FILE* stream) : stream_(stream) {}
    void emit(std::string_view text) override;

  private:
    std::FILE* stream_;
};

}  // namespace zunkx

#pragma once
// Where the dialer's trace goes: the host captures it, so each piece is
// handed on at once.

#include <string_view>

namespace zunkx {

class TraceOutput {
  public:
    virtual ~TraceOutput() = default;
    // Writes `text` as it is and flushes it. Failures are ignored: the trace
    // is a record, and the exit code still reports the result.
    virtual void emit(std::string_view text) = 0;
};

}  // namespace zunkx

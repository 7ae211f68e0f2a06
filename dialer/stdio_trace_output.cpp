/*
 * Hands each piece to the stream, then flushes before returning.
 */
#include "dialer/stdio_trace_output.h"

namespace zunkx {

void StdioTraceOutput::emit(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
}

}  // namespace zunkx

#include "dialer/stdio_trace_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zunkx {
namespace {

// The host reads the trace while the dialer still runs: each piece must
// reach the file at once, even on a fully buffered stream.
TEST(StdioTraceOutput, EachPieceReachesTheFileAtOnce) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    static char buffer[4096];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    StdioTraceOutput trace(file);
    trace.emit("TX : ATZ\r\n");
    char seen[32] = {};
    const ssize_t got = pread(fileno(file), seen, sizeof seen - 1, 0);
    EXPECT_EQ(std::string(seen, got > 0 ? static_cast<std::size_t>(got) : 0), "TX : ATZ\r\n");
    std::fclose(file);
}

}  // namespace
}  // namespace zunkx

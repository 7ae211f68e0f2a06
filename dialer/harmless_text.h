#pragma once
// Outside text (a modem's reply, a phone number argument) as the dialer
// shows it on standard error, which the host copies into its logs and a
// package may show on a terminal: no control or 8-bit byte goes out raw.

#include <cstddef>
#include <string_view>

namespace zunkx {

// Writes `text` into `out` (room for `size` bytes, terminator included):
// the bytes from 32 to 126 as they are, except `"` and `\`; every other
// byte as \x and two capital hex digits ("\x9B"), so what comes out is
// printable ASCII that can be read back unambiguously. Stops before a byte
// whose form would not fit whole, and returns how many bytes of `text` it
// showed; `out` is always terminated (for a `size` of at least 1).
std::size_t showHarmlessly(std::string_view text, char* out, std::size_t size);

}  // namespace zunkx

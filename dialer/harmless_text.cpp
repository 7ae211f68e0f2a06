/*
 * Escapes text into the caller's buffer in one pass, without allocating.
 */
#include "dialer/harmless_text.h"

namespace zunkx {

std::size_t showHarmlessly(std::string_view text, char* out, std::size_t size) {
    constexpr char kHex[] = "0123456789ABCDEF";
    if (size == 0) {
        return 0;
    }
    std::size_t used = 0;
    std::size_t shown = 0;
    for (const char c : text) {
        // Where char is signed, 0x9B would be negative and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = byte >= 32 && byte < 127 && c != '"' && c != '\\';
        const std::size_t width = plain ? 1 : 4;
        // `>=` keeps one byte for the terminator: with 2 used, an escape stops at size 6 (2 + 4 >=
        // 6) and fits at 7.
        if (used + width >= size) {
            break;
        }
        if (plain) {
            out[used++] = c;
        } else {
            out[used++] = '\\';
            out[used++] = 'x';
            out[used++] = kHex[byte >> 4];
            out[used++] = kHex[byte & 0x0F];
        }
        ++shown;
    }
    out[used] = '\0';
    return shown;
}

}  // namespace zunkx

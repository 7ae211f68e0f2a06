/*
 * Copies and appends by measuring first and writing only what fits whole; copying is appending to
 * an emptied buffer.
 */
#include "module/bounded_text.h"

#include <cstring>

namespace ringcheck {

bool copyText(char* buffer, int size, const char* source) {
    if (size <= 0) {
        return false;
    }
    buffer[0] = '\0';
    return appendText(buffer, size, source);
}

bool appendText(char* buffer, int size, const char* source) {
    const int used = boundedLength(buffer, size);
    // A buffer without a terminator is already broken: refuse to touch it.
    if (used >= size) {
        return false;
    }
    const int room = size - used - 1;
    // Looking one byte past the room tells a full fit from an overflow: with size 20 and 14 used,
    // room is 5, so five characters pass and six are refused.
    const int length = boundedLength(source, room + 1);
    if (length > room) {
        return false;
    }
    std::memcpy(buffer + used, source, static_cast<std::size_t>(length));
    buffer[used + length] = '\0';
    return true;
}

int boundedLength(const char* text, int limit) {
    int length = 0;
    while (length < limit && text[length] != '\0') {
        ++length;
    }
    return length;
}

}  // namespace ringcheck

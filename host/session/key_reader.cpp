#include "host/session/key_reader.h"

#include <algorithm>
#include <cstdint>

namespace bbshost {

namespace {

// How long the rest of a multi-byte key may take to arrive: a terminal
// sends them together, a person cannot type them that fast.
constexpr int kSequenceGapMillis = 50;
constexpr int kMaxSequenceBytes = 16;

}  // namespace

KeyReader::KeyReader(CallerLine& line, Clock& clock) : line_(line), clock_(clock) {}

CallerLine::ReadResult KeyReader::byteUntil(std::int64_t deadline) {
    for (;;) {
        std::int64_t left = deadline - clock_.monotonicMillis();
        if (left <= 0) {
            return {CallerLine::ReadStatus::kTimeout, 0};
        }
        // One wait to the deadline: a caller who sits at a prompt costs no
        // wakeups (the time limit is at most a day, which fits an int).
        CallerLine::ReadResult result =
            line_.read(static_cast<int>(std::min<std::int64_t>(left, INT32_MAX)));
        if (result.status != CallerLine::ReadStatus::kTimeout) {
            return result;
        }
    }
}

void KeyReader::skipSequenceAfter(unsigned char first) {
    if (first == 0x1B) {
        CallerLine::ReadResult next = line_.read(kSequenceGapMillis);
        if (next.status != CallerLine::ReadStatus::kByte) {
            return;
        }
        if (next.byte != '[' && next.byte != 'O') {
            return;  // ESC and one key: an Alt combination, one key in all
        }
        for (int i = 0; i < kMaxSequenceBytes; ++i) {
            next = line_.read(kSequenceGapMillis);
            if (next.status != CallerLine::ReadStatus::kByte ||
                (next.byte >= 0x40 && next.byte <= 0x7E)) {
                return;
            }
        }
        return;
    }
    int continuation = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    for (int i = 0; i < continuation; ++i) {
        CallerLine::ReadResult next = line_.read(kSequenceGapMillis);
        if (next.status != CallerLine::ReadStatus::kByte) {
            return;
        }
    }
}

Key KeyReader::next(std::int64_t deadline) {
    for (;;) {
        CallerLine::ReadResult result = byteUntil(deadline);
        switch (result.status) {
            case CallerLine::ReadStatus::kTimeout:
                return {Key::Kind::kTimeUp, 0};
            case CallerLine::ReadStatus::kGone:
                return {Key::Kind::kGone, 0};
            case CallerLine::ReadStatus::kInterrupted:
                return {Key::Kind::kInterrupted, 0};
            case CallerLine::ReadStatus::kByte:
                break;
        }
        unsigned char byte = result.byte;
        bool wasAfterCr = afterCr_;
        afterCr_ = byte == '\r';
        if (byte == '\n' && wasAfterCr) {
            continue;  // the LF of a CR LF pair: the CR was the Enter
        }
        if (byte == '\r' || byte == '\n') {
            return {Key::Kind::kEnter, 0};
        }
        if (byte == 0x08 || byte == 0x7F) {
            return {Key::Kind::kBackspace, 0};
        }
        if (byte >= 0x20 && byte < 0x7F) {
            return {Key::Kind::kChar, static_cast<char>(byte)};
        }
        skipSequenceAfter(byte);
        return {Key::Kind::kOther, 0};
    }
}

}  // namespace bbshost

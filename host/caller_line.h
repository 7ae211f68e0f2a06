#pragma once
// The caller's connection as raw bytes: what the host sends to the caller's
// terminal and the keys that come back.

#include <string_view>

namespace bbshost {

class CallerLine {
  public:
    enum class ReadStatus {
        kByte,         // `byte` holds one byte from the caller
        kTimeout,      // nothing came within the time asked for
        kGone,         // the caller is gone: end of input, or the line failed
        kInterrupted,  // a termination signal arrived (SIGINT, SIGTERM, SIGHUP)
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::kGone;
        unsigned char byte = 0;
    };

    virtual ~CallerLine() = default;
    // Sends all of `bytes`; false when the caller can no longer be reached
    // (the bytes are then lost, which is all a vanished caller can expect).
    virtual bool write(std::string_view bytes) = 0;
    // Waits at most `timeoutMillis` (negative: no limit) for one byte.
    virtual ReadResult read(int timeoutMillis) = 0;
    // Drops keys typed but not read yet, on a terminal; on a pipe or file
    // (a script's keys, all given in advance) it does nothing.
    virtual void discardTypedAhead() = 0;
};

}  // namespace bbshost

#pragma once
// The module's file access over a byte buffer in memory, for the fuzzer:
// one file, handed out in reads of at most `chunk` bytes so that the
// reader's refills fall anywhere in a line.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "module/file_access.h"

namespace ringcheck::fuzzing {

class MemoryFileAccess : public FileAccess {
  public:
    MemoryFileAccess(const char* data, std::size_t size, int chunk)
        : data_(data), size_(size), chunk_(chunk < 1 ? 1 : chunk) {}

    int openForReading(const char*) override {
        position_ = 0;
        return 3;
    }
    int readSome(int, char* buffer, int size) override {
        const std::size_t left = size_ - position_;
        const std::size_t count =
            std::min({left, static_cast<std::size_t>(size), static_cast<std::size_t>(chunk_)});
        if (count > 0) {
            std::memcpy(buffer, data_ + position_, count);
        }
        position_ += count;
        return static_cast<int>(count);
    }
    bool rewind(int) override {
        position_ = 0;
        return true;
    }
    void close(int) override {}

  private:
    const char* data_;
    std::size_t size_;
    int chunk_;
    std::size_t position_ = 0;
};

}  // namespace ringcheck::fuzzing

#pragma once
// File access for tests: passes everything to the platform's, counts opens
// and closes, and can make reads fail after a number of successful ones.

#include "module/file_access.h"

namespace ringcheck::testing {

class CountingFileAccess : public FileAccess {
  public:
    int opens = 0;
    int closes = 0;
    int failedOpens = 0;
    // Reads that succeed before every further read fails; -1: never fail.
    int readsBeforeError = -1;
    // Bytes handed out per read at most, to make the reader refill often.
    int readChunk = 1 << 20;

    int openForReading(const char* name) override {
        const int handle = platformFileAccess().openForReading(name);
        (handle >= 0 ? opens : failedOpens)++;
        return handle;
    }
    int readSome(int handle, char* buffer, int size) override {
        if (readsBeforeError == 0) {
            return -1;
        }
        if (readsBeforeError > 0) {
            --readsBeforeError;
        }
        return platformFileAccess().readSome(handle, buffer, size < readChunk ? size : readChunk);
    }
    bool rewind(int handle) override { return platformFileAccess().rewind(handle); }
    void close(int handle) override {
        ++closes;
        platformFileAccess().close(handle);
    }
};

}  // namespace ringcheck::testing

#pragma once
// A host that allocates nothing itself: everything it keeps lives in fixed
// arrays, so a heap count taken around moduleMain sees only the module's
// own calls.  It consents, picks the voice number, types the code it was
// shown and lets the dialer succeed.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "module/host_services.h"

namespace ringcheck::testing {

struct FixedSetting {
    const char* key;
    const char* value;
};

class FixedArrayHost : public HostServices {
  public:
    // `settings` (of `count` entries) must outlive the host; keys not in it
    // are absent.
    FixedArrayHost(const FixedSetting* settings, int count) : settings_(settings), count_(count) {}

    char screen[8192] = {};
    int screenUsed = 0;
    int shownCode = -1;
    bool succeeded = false;
    bool hungUp = false;
    int recordsWritten = 0;
    int dialerRuns = 0;
    UserRecord user;

    void termVPrintf(const char* format, va_list args) override {
        if (std::strcmp(format, "\n%d\n\n") == 0) {
            va_list copy;
            va_copy(copy, args);
            shownCode = va_arg(copy, int);
            va_end(copy);
        }
        const int room = static_cast<int>(sizeof screen) - screenUsed;
        const int wrote =
            std::vsnprintf(screen + screenUsed, static_cast<std::size_t>(room), format, args);
        if (wrote > 0) {
            screenUsed += wrote < room ? wrote : room - 1;
        }
    }
    void setColor(int) override {}
    void gotoXY(int, int) override {}
    void waitKey() override {}
    char askChoice(const char* allowed) override { return allowed[0]; }
    void inputLine(char* buffer, int maxLength, int) override {
        std::snprintf(buffer, static_cast<std::size_t>(maxLength) + 1, "%d", shownCode);
    }
    void logVLine(int, const char* format, va_list) override {
        if (std::strcmp(format, "Ringcheck successful for user %s at number %s") == 0) {
            succeeded = true;
        }
    }
    void runMenuFunction(int function, const char*) override { dialerRuns += function == 7; }
    int lastErrorLevel() override { return 0; }
    void hangUp() override { hungUp = true; }
    int timeLeft() override { return 30; }
    void adjustTimeLeft(int) override {}
    void refreshStatus() override {}
    bool readUserRecord(UserRecord& record, int) override {
        record = user;
        return true;
    }
    bool writeUserRecord(const UserRecord&, int) override {
        ++recordsWritten;
        return true;
    }
    bool readSetting(const char*, const char* key, char* buffer, int size) override {
        for (int i = 0; i < count_; ++i) {
            if (std::strcmp(settings_[i].key, key) == 0) {
                std::snprintf(buffer, static_cast<std::size_t>(size), "%s", settings_[i].value);
                return true;
            }
        }
        return false;
    }
    void endModule() override {}
    UserRecord& currentUser() override { return user; }
    int currentUserRecordNo() override { return 3; }

  private:
    const FixedSetting* settings_;
    int count_;
};

}  // namespace ringcheck::testing

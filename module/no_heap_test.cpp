// A whole successful run allocates nothing: every allocation function of
// the process is replaced by a counting one, and the host below keeps
// everything in fixed arrays.  Its own program, so that the replacements
// touch no other test.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "module/module_main.h"
#include "module/testing/temp_folder.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

[[maybe_unused]] void countOne() {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

// AddressSanitizer owns malloc; replacing it there would fight the sanitizer.
#ifndef __SANITIZE_ADDRESS__
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    countOne();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    countOne();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    countOne();
    return __libc_realloc(pointer, size);
}
void free(void* pointer) {
    countOne();
    __libc_free(pointer);
}
}

void* operator new(std::size_t size) {
    countOne();
    void* pointer = __libc_malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    countOne();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* pointer) noexcept {
    countOne();
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept {
    operator delete(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}
#endif

namespace ringcheck {
namespace {

// A host of fixed arrays: it consents, picks the voice number, types the code
// it was shown and lets the dialer succeed.
class FixedHost : public HostServices {
  public:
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
        static const char* const kSettings[][2] = {
            {"TESTFLAGS", "V"}, {"ATMPTFLAGS", "Z"}, {"SETFLAGS", "A"}, {"SETLEVEL", "5"}};
        for (const auto& setting : kSettings) {
            if (std::strcmp(setting[0], key) == 0) {
                std::snprintf(buffer, static_cast<std::size_t>(size), "%s", setting[1]);
                return true;
            }
        }
        return false;
    }
    void endModule() override {}
    UserRecord& currentUser() override { return user; }
    int currentUserRecordNo() override { return 3; }
};

TEST(NoHeap, WholeSuccessfulRunAllocatesNothing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer replaces malloc itself; the plain build runs this test";
#endif
    testing::TempFolder folder;
    // Lower case on disk: the default name is found by the folder scan.
    folder.write("zunk.dat", "MSG21\nYour code is\n*\nMSG12\nWell done, <N>.\n*\n");
    testing::CurrentFolder inFolder(folder.path());
    FixedHost host;
    std::strcpy(host.user.name, "Jane");
    std::strcpy(host.user.voiceNumber, "5551234");
    host.user.level = 10;
    const char* const argv[] = {"zunk", nullptr};

    // The counting replacements are the ones in use.
    counting = true;
    void* probe = std::malloc(16);
    counting = false;
    std::free(probe);
    ASSERT_EQ(allocations.load(), 1);
    allocations = 0;

    counting = true;
    const int result = moduleMain(host, 1, argv);
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.succeeded);
    EXPECT_TRUE(host.hungUp);
    EXPECT_EQ(host.dialerRuns, 1);
    EXPECT_EQ(host.recordsWritten, 1);
    EXPECT_NE(std::strstr(host.screen, "Well done, Jane."), nullptr);
    EXPECT_EQ(host.user.level, 5);
}

}  // namespace
}  // namespace ringcheck

// Prints how many heap calls moduleMain makes over one whole successful
// call-back dialogue (consent, voice number, code shown, dialer connected,
// right code typed, flags granted, hang-up), with a host of fixed arrays
// that allocates nothing itself.  Exit status 1 when the dialogue did not
// end in success, since the figure would then cover less than a whole run.

#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/counting_allocator.h"
#include "module/module_main.h"

namespace {

using ringcheck::HostServices;
using ringcheck::UserRecord;

constexpr std::uint32_t kFlagV = 1u << (32 - 22);
constexpr std::uint32_t kFlagW = 1u << (32 - 23);

// The caller says yes, picks "1", types the code it was shown; the dialer
// reports a connection.
class FixedArrayHost : public HostServices {
  public:
    UserRecord user;
    int shownCode = -1;
    int dialerRuns = 0;
    int recordsWritten = 0;
    bool hungUp = false;
    long screenBytes = 0;

    void termVPrintf(const char* format, va_list args) override {
        if (std::strcmp(format, "\n%d\n\n") == 0) {
            va_list copy;
            va_copy(copy, args);
            shownCode = va_arg(copy, int);
            va_end(copy);
        }
        char line[512];
        const int wrote = std::vsnprintf(line, sizeof line, format, args);
        screenBytes += wrote > 0 ? wrote : 0;
    }
    void setColor(int) override {}
    void gotoXY(int, int) override {}
    void waitKey() override {}
    char askChoice(const char* allowed) override { return allowed[0]; }
    void inputLine(char* buffer, int maxLength, int) override {
        std::snprintf(buffer, static_cast<std::size_t>(maxLength) + 1, "%d", shownCode);
    }
    void logVLine(int, const char*, va_list) override {}
    void runMenuFunction(int function, const char*) override { dialerRuns += function == 7; }
    int lastErrorLevel() override { return 0; }
    void hangUp() override { hungUp = true; }
    int timeLeft() override { return 45; }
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
        static const char* const kSettings[][2] = {{"BBSNAME", "Bench Board"}, {"TESTFLAGS", "V"},
                                                   {"ATMPTFLAGS", "W"},        {"SETFLAGS", "V"},
                                                   {"SETLEVEL", "20"},         {"NETNUMBER", "030"},
                                                   {"NONUMBERS", "0900 118"}};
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
    int currentUserRecordNo() override { return 1; }
};

// Every block of the dialogue, each with text and some with a macro.
std::string textDataFile() {
    std::string text;
    for (int n = 1; n <= 21; ++n) {
        char key[8];
        std::snprintf(key, sizeof key, "MSG%02d", n);
        text += std::string(key) + " block\r\nText of " + key + " for <N> at <V>.\r\n*\r\n";
    }
    return text;
}

}  // namespace

int main() {
    char folder[] = "/tmp/module_allocations_XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string file = std::string(folder) + "/ZUNK.DAT";
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        const std::string text = textDataFile();
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    char previous[4096];
    if (::getcwd(previous, sizeof previous) == nullptr || ::chdir(folder) != 0) {
        std::perror("chdir");
        return 1;
    }

    FixedArrayHost host;
    std::strcpy(host.user.name, "Jane Doe");
    std::strcpy(host.user.voiceNumber, "030-5551234");
    std::strcpy(host.user.dataNumber, "5559876");
    host.user.level = 30;  // SETLEVEL only ever lowers the level
    host.user.flags = 0;  // no flags: neither gate stops her
    const char* const argv[] = {"zunk", nullptr};

    // The counter is the one in use: one malloc and one free are seen.
    allocationCounting = true;
    void* volatile probe = std::malloc(16);
    std::free(probe);
    allocationCounting = false;
    const long probeAllocations = allocationsCounted.exchange(0);
    const long probeReleases = releasesCounted.exchange(0);

    allocationCounting = true;
    ringcheck::moduleMain(host, 1, argv);
    allocationCounting = false;
    const long allocations = allocationsCounted.load();
    const long releases = releasesCounted.load();

    if (::chdir(previous) != 0) {
        std::perror("chdir");
    }
    std::remove(file.c_str());
    ::rmdir(folder);

    const bool success = host.dialerRuns == 1 && host.recordsWritten == 1 && host.hungUp &&
                         (host.user.flags & kFlagV) != 0 && (host.user.flags & kFlagW) == 0 &&
                         host.user.level == 20;
    std::printf("counter check: a probe malloc/free counted as %ld/%ld (want 1/1)\n",
                probeAllocations, probeReleases);
    std::printf("whole dialogue: %s (dialer runs %d, record writes %d, %ld screen bytes)\n",
                success ? "succeeded" : "DID NOT SUCCEED", host.dialerRuns, host.recordsWritten,
                host.screenBytes);
    std::printf("heap allocations inside moduleMain: %ld, releases: %ld (target 0)\n", allocations,
                releases);
    return success && probeAllocations == 1 && probeReleases == 1 ? 0 : 1;
}

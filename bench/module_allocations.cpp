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

#include "module/module_main.h"
#include "module/testing/counting_allocator.h"
#include "module/testing/fixed_array_host.h"

namespace {

constexpr std::uint32_t kFlagV = 1u << (32 - 22);
constexpr std::uint32_t kFlagW = 1u << (32 - 23);

// The caller says yes, picks "1", types the code it was shown; the dialer
// reports a connection.
constexpr ringcheck::testing::FixedSetting kSettings[] = {
    {"BBSNAME", "Bench Board"}, {"TESTFLAGS", "V"},   {"ATMPTFLAGS", "W"},      {"SETFLAGS", "V"},
    {"SETLEVEL", "20"},         {"NETNUMBER", "030"}, {"NONUMBERS", "0900 118"}};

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

    ringcheck::testing::FixedArrayHost host(kSettings, static_cast<int>(std::size(kSettings)));
    std::strcpy(host.user.name, "Jane Doe");
    std::strcpy(host.user.voiceNumber, "030-5551234");
    std::strcpy(host.user.dataNumber, "5559876");
    host.user.level = 30;  // SETLEVEL only ever lowers the level
    host.user.flags = 0;   // no flags: neither gate stops her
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

    const bool success = host.succeeded && host.dialerRuns == 1 && host.recordsWritten == 1 &&
                         host.hungUp && (host.user.flags & kFlagV) != 0 &&
                         (host.user.flags & kFlagW) == 0 && host.user.level == 20;
    std::printf("counter check: a probe malloc/free counted as %ld/%ld (want 1/1)\n",
                probeAllocations, probeReleases);
    std::printf("whole dialogue: %s (dialer runs %d, record writes %d, %d screen bytes)\n",
                success ? "succeeded" : "DID NOT SUCCEED", host.dialerRuns, host.recordsWritten,
                host.screenUsed);
    std::printf("heap allocations inside moduleMain: %ld, releases: %ld (target 0)\n", allocations,
                releases);
    return success && probeAllocations == 1 && probeReleases == 1 ? 0 : 1;
}

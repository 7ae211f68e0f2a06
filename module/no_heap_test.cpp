// A whole successful run allocates nothing: every allocation function of
// the process is replaced by a counting one (zunk_counting_allocator), and
// the host keeps everything in fixed arrays.  Its own program, so that the
// replacements touch no other test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "module/module_main.h"
#include "module/testing/counting_allocator.h"
#include "module/testing/current_folder.h"
#include "module/testing/fixed_array_host.h"
#include "tests/support/temp_dir.h"

namespace ringcheck {
namespace {

constexpr testing::FixedSetting kSettings[] = {
    {"TESTFLAGS", "V"}, {"ATMPTFLAGS", "Z"}, {"SETFLAGS", "A"}, {"SETLEVEL", "5"}};

TEST(NoHeap, WholeSuccessfulRunAllocatesNothing) {
#ifndef RINGCHECK_HEAP_COUNT
    GTEST_SKIP() << "the sanitizers replace malloc themselves; the plain build runs this test";
#endif
    test_support::TempDir folder;
    // Lower case on disk: the default name is found by the folder scan.
    folder.write("zunk.dat", "MSG21\nYour code is\n*\nMSG12\nWell done, <N>.\n*\n");
    testing::CurrentFolder inFolder(folder.path());
    testing::FixedArrayHost host(kSettings, static_cast<int>(std::size(kSettings)));
    std::strcpy(host.user.name, "Jane");
    std::strcpy(host.user.voiceNumber, "5551234");
    host.user.level = 10;
    const char* const argv[] = {"zunk", nullptr};

    // The counting replacements are the ones in use.
    allocationCounting = true;
    void* volatile probe = std::malloc(16);
    allocationCounting = false;
    std::free(probe);
    ASSERT_EQ(allocationsCounted.exchange(0), 1);

    allocationCounting = true;
    const int result = moduleMain(host, 1, argv);
    allocationCounting = false;

    EXPECT_EQ(allocationsCounted.load(), 0);
    EXPECT_EQ(releasesCounted.load(), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.succeeded);
    EXPECT_TRUE(host.hungUp);
    EXPECT_EQ(host.dialerRuns, 1);
    EXPECT_EQ(host.recordsWritten, 1);
    EXPECT_NE(std::strstr(host.screen, "Well done, Jane."), nullptr);
    EXPECT_EQ(host.user.level, 5);
}

// The screening's refusal of a number, with its log line, allocates nothing
// either.
TEST(NoHeap, UndiallableNumberAllocatesNothing) {
#ifndef RINGCHECK_HEAP_COUNT
    GTEST_SKIP() << "the sanitizers replace malloc themselves; the plain build runs this test";
#endif
    test_support::TempDir folder;
    folder.write("zunk.dat", "MSG05\nCannot dial.\n*\n");
    testing::CurrentFolder inFolder(folder.path());
    testing::FixedArrayHost host(kSettings, static_cast<int>(std::size(kSettings)));
    std::strcpy(host.user.name, "Jane");
    std::strcpy(host.user.voiceNumber, "5550101;S0=1&W");
    const char* const argv[] = {"zunk", nullptr};
    allocationsCounted = 0;
    releasesCounted = 0;

    allocationCounting = true;
    const int result = moduleMain(host, 1, argv);
    allocationCounting = false;

    EXPECT_EQ(allocationsCounted.load(), 0);
    EXPECT_EQ(releasesCounted.load(), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(host.dialerRuns, 0);
    EXPECT_FALSE(host.hungUp);
    EXPECT_NE(std::strstr(host.screen, "Cannot dial."), nullptr);
}

}  // namespace
}  // namespace ringcheck

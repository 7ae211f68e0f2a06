// The loadable module file as a host sees it: one symbol, called through
// the entry type, running the real dialogue.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "module/module_entry.h"
#include "module/testing/current_folder.h"
#include "module/testing/scripted_host.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace ringcheck {
namespace {

class LoadedModule : public ::testing::Test {
  protected:
    void SetUp() override {
        handle = ::dlopen(ZUNK_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        entry = reinterpret_cast<BbsModuleEntry>(::dlsym(handle, kModuleEntrySymbol));
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr) {
            ::dlclose(handle);
        }
    }

    void* handle = nullptr;
    BbsModuleEntry entry = nullptr;
    testing::ScriptedHost host;
};

TEST_F(LoadedModule, ExportsOnlyTheEntry) {
    EXPECT_EQ(::dlsym(handle, "_ZN9ringcheck10moduleMainERNS_12HostServicesEsPKPKc"), nullptr);
    EXPECT_EQ(::dlsym(handle, "_ZN9ringcheck10drawBannerERNS_11ModuleStateE"), nullptr);
    // The direct start's entry and loader name stay inside the file.
    EXPECT_EQ(::dlsym(handle, "zunk_direct_start"), nullptr);
    EXPECT_EQ(::dlsym(handle, "zunk_program_interpreter"), nullptr);
}

// Started as a program, the file names itself and ends with 1 (it used to
// crash with a segmentation fault); loading it above is unaffected.
TEST(ModuleFileStartedDirectly, PrintsOneLineAndExitsWithOne) {
    test_support::TempDir folder;
    pid_t pid = test_support::startProgram({ZUNK_MODULE_FILE, "ignored"}, {}, folder.file("out"),
                                           folder.file("err"));
    ASSERT_GT(pid, 0);
    test_support::Ended ended = test_support::waitProgram(pid, 20);
    ASSERT_TRUE(ended.finished);
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_EQ(test_support::readFile(folder.file("out")),
              "zunk.so: Ringcheck 1.00, the call-back module of a BBS host; it runs inside "
              "bbs-host (bbs-host zunk), not on its own\n");
    EXPECT_EQ(test_support::readFile(folder.file("err")), "");
}

TEST_F(LoadedModule, RunsAWholeCallBack) {
    test_support::TempDir folder;
    folder.write("ZUNK.DAT", "MSG12\nWelcome back, <N>.\n*\n");
    testing::CurrentFolder inFolder(folder.path());
    host.settings = {{"TESTFLAGS", "V"}, {"ATMPTFLAGS", "Z"}, {"SETFLAGS", "A"}};
    testing::setField(host.storedUser.name, "Jane");
    testing::setField(host.storedUser.voiceNumber, "5551234");
    host.answers = {"Y", "1", "{code}"};
    const char* const argv[] = {"zunk", nullptr};

    EXPECT_EQ(entry(&host, 1, argv), 0);

    EXPECT_GE(host.shownCode, 0);
    EXPECT_LE(host.shownCode, 32767);
    EXPECT_NE(host.trace.find("Welcome back, Jane."), std::string::npos);
    EXPECT_NE(host.trace.find("{log0:Ringcheck successful for user Jane at number 5551234}"),
              std::string::npos);
    EXPECT_EQ(host.liveUser.flags, 1u << 31);
    EXPECT_TRUE(host.hungUp);
    EXPECT_EQ(host.callsAfterEnd, 0);
}

TEST_F(LoadedModule, OddArgumentCountsAreSafe) {
    const char* const argv[] = {"zunk", "ZUNK.DAT", nullptr};
    // No host: nothing to run for.
    EXPECT_EQ(entry(nullptr, 1, argv), 0);
    // A negative count means no argument 0: a wrong name.
    EXPECT_EQ(entry(&host, -5, argv), 0);
    EXPECT_EQ(host.trace,
              "\n\nSorry, this pex file MUST have the name ZUNK.PEX!!\nPress any key to continue.\n"
              "<key>{end}");
    // A count past 16 bits is clamped, not wrapped: 65538 wrapped is 2, which
    // would name the text file after argument 1; 65535 wrapped is -1, which
    // would lose argument 0.  Clamped, both mean two or more arguments, so
    // the default ZUNK.DAT is shown.
    test_support::TempDir folder;
    folder.write("ZUNK.DAT", "MSG15\nconsent?\n*\n");
    testing::CurrentFolder inFolder(folder.path());
    const char* const named[] = {"zunk", "NONE.DAT", nullptr};
    for (const int count : {65538, 65535}) {
        testing::ScriptedHost other;
        other.settings = {{"TESTFLAGS", "V"}, {"ATMPTFLAGS", ""}};
        other.answers = {"Y", "N"};
        EXPECT_EQ(entry(&other, count, named), 0);
        EXPECT_NE(other.trace.find("consent?\n<ask:YN=Y>"), std::string::npos)
            << count << ": " << other.trace;
    }
}

}  // namespace
}  // namespace ringcheck

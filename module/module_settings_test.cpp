/*
 * Runs the settings readers against a scripted host and checks what ends up in the buffers, along
 * with the order of the lookups and the sizes passed to them. The cases go from absent keys to
 * present, over-long and finally unterminated values. Defaults and sizes are written out as
 * literals instead of being taken from the table, so a change to either shows up as a failure.
 */
#include "module/module_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "module/testing/scripted_host.h"

namespace ringcheck {
namespace {

using testing::ScriptedHost;

// The scripted host is given no settings, so each lookup falls back to its default. loadSettings
// covers eleven of the fifteen keys; BBSNAME, TESTFLAGS, SETFLAGS and SETLEVEL need their own
// readers.
TEST(LoadSettings, DefaultsForEveryAbsentKey) {
    ScriptedHost host;
    ModuleSettings settings{};
    readBbsName(host, settings);
    readTestFlags(host, settings);
    loadSettings(host, settings);
    rereadAttemptFlags(host, settings);
    readSetFlags(host, settings);
    readSetLevel(host, settings);
    EXPECT_STREQ(settings.bbsName, "ProBoard BBS");
    EXPECT_STREQ(settings.testFlags, "");
    EXPECT_STREQ(settings.delay, "15");
    EXPECT_STREQ(settings.attempts, "3");
    EXPECT_STREQ(settings.modemRes, "ATZ");
    EXPECT_STREQ(settings.modemInit, "ATE0V1X4H0");
    EXPECT_STREQ(settings.response, "OK");
    EXPECT_STREQ(settings.dialCmd, "ATDP");
    EXPECT_STREQ(settings.atmptFlags, "");
    EXPECT_STREQ(settings.netNumber, "");
    EXPECT_STREQ(settings.boolAnswer, "YN");  // upper-cased as read
    EXPECT_STREQ(settings.sysopArea, "0");
    EXPECT_STREQ(settings.noNumbers, "");
    EXPECT_STREQ(settings.setFlags, "");
    EXPECT_STREQ(settings.setLevel, "0");
}

TEST(LoadSettings, OrderAndBufferSizes) {
    ScriptedHost host;
    ModuleSettings settings{};
    loadSettings(host, settings);
    // Compared before the single-key readers run, as their lookups would otherwise join the
    // recorded order.
    EXPECT_EQ(host.settingsRead,
              (std::vector<std::string>{"DELAY", "ATTEMPTS", "MODEMRES", "MODEMINIT", "RESPONSE",
                                        "DIALCMD", "ATMPTFLAGS", "NETNUMBER", "BOOLANSWER",
                                        "SYSOPAREA", "NONUMBERS"}));
    readBbsName(host, settings);
    readTestFlags(host, settings);
    rereadAttemptFlags(host, settings);
    readSetFlags(host, settings);
    readSetLevel(host, settings);
    // The map has one entry per key, so the second ATMPTFLAGS lookup adds none, and comparing
    // whole maps also catches a missing or unexpected key. The sizes count the terminator: 3 for
    // BOOLANSWER leaves room for two characters.
    EXPECT_EQ(host.settingSizes, (std::map<std::string, int>{{"BBSNAME", 35},
                                                             {"TESTFLAGS", 40},
                                                             {"DELAY", 10},
                                                             {"ATTEMPTS", 10},
                                                             {"MODEMRES", 20},
                                                             {"MODEMINIT", 20},
                                                             {"RESPONSE", 10},
                                                             {"DIALCMD", 10},
                                                             {"ATMPTFLAGS", 40},
                                                             {"NETNUMBER", 20},
                                                             {"BOOLANSWER", 3},
                                                             {"SYSOPAREA", 5},
                                                             {"NONUMBERS", 40},
                                                             {"SETFLAGS", 40},
                                                             {"SETLEVEL", 10}}));
}

TEST(LoadSettings, PresentValuesAreUsedAsTheyAre) {
    ScriptedHost host;
    // MODEMINIT is left out on purpose, to show that setting MODEMRES does not affect its
    // neighbour. "x 1" is no number, yet it must come through unchanged.
    host.settings = {
        {"MODEMRES", "AT&F"}, {"DELAY", ""}, {"BOOLANSWER", "jn"}, {"ATTEMPTS", "x 1"}};
    ModuleSettings settings{};
    loadSettings(host, settings);
    EXPECT_STREQ(settings.modemRes, "AT&F");
    EXPECT_STREQ(settings.modemInit, "ATE0V1X4H0");  // its own default only
    EXPECT_STREQ(settings.delay, "");                // present and empty stays empty
    EXPECT_STREQ(settings.boolAnswer, "JN");
    EXPECT_STREQ(settings.attempts, "x 1");
}

TEST(LoadSettings, OverLongValuesStayInTheirBuffers) {
    ScriptedHost host;
    // NONUMBERS has 40 bytes, so 200 nines are cut to 39 and a terminator. BOOLANSWER has 3, so
    // "abcdef" is cut to "ab" and then upper-cased to "AB".
    host.settings = {{"NONUMBERS", std::string(200, '9')}, {"BOOLANSWER", "abcdef"}};
    ModuleSettings settings{};
    loadSettings(host, settings);
    EXPECT_EQ(std::strlen(settings.noNumbers), 39u);
    EXPECT_STREQ(settings.boolAnswer, "AB");
}

// A host that breaks its promise of a terminator.
class UnterminatingHost : public ScriptedHost {
  public:
    // Fills all `size` bytes and leaves none for a terminator. Returning true matters: false would
    // send readSettingOrDefault to the default, and its own terminator would go untested.
    bool readSetting(const char*, const char*, char* buffer, int size) override {
        std::memset(buffer, 'X', static_cast<std::size_t>(size));
        return true;
    }
};

TEST(LoadSettings, UnterminatedHostValueIsTerminatedInsideItsBuffer) {
    UnterminatingHost host;
    ModuleSettings settings{};
    // Overwrites the zeros from the initialisation, so that no leftover zero byte can pass for a
    // terminator. Any terminator found below must have been written during loadSettings.
    std::memset(&settings, 'Y', sizeof settings);
    loadSettings(host, settings);
    // DELAY has 10 bytes: the host writes ten X's, the last is replaced by the terminator, and
    // nine remain.
    EXPECT_EQ(std::strlen(settings.delay), 9u);
    // This terminator must already be in place when loadSettings upper-cases the buffer, since
    // that call is given no size.
    EXPECT_EQ(std::strlen(settings.boolAnswer), 2u);
    EXPECT_EQ(std::strlen(settings.noNumbers), 39u);
}

}  // namespace
}  // namespace ringcheck

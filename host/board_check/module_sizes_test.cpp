// The checker keeps its own copy of the module's sizes, since the two share
// no code; these tables hold each copy to the module's buffer, so a buffer
// that grows or shrinks in the module cannot leave the checker behind.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "host/board_check/board_check.h"
#include "host/board_check/dial_command_check.h"
#include "host/board_check/settings_check.h"
#include "host/board_check/text_file_check.h"
#include "module/module_settings.h"
#include "module/module_state.h"

namespace boardcheck {
namespace {

using ringcheck::ModuleSettings;
using ringcheck::ModuleState;

struct SizeCase {
    const char* key;
    std::size_t moduleSize;  // the module's buffer, terminator included
};

class SettingSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SettingSize, IsTheModulesBuffer) {
    const SettingSpec* found = nullptr;
    for (const SettingSpec& spec : settingSpecs()) {
        if (spec.key == std::string(GetParam().key)) {
            found = &spec;
        }
    }
    ASSERT_NE(found, nullptr) << GetParam().key;
    EXPECT_EQ(static_cast<std::size_t>(found->size), GetParam().moduleSize);
}

INSTANTIATE_TEST_SUITE_P(EveryKey, SettingSize,
                         ::testing::Values(
                             // The board's name in the banner.
                             SizeCase{"BBSNAME", sizeof ModuleSettings::bbsName},
                             // The test-flags gate.
                             SizeCase{"TESTFLAGS", sizeof ModuleSettings::testFlags},
                             // The dialer's reply time-out.
                             SizeCase{"DELAY", sizeof ModuleSettings::delay},
                             // The dialer's number of attempts.
                             SizeCase{"ATTEMPTS", sizeof ModuleSettings::attempts},
                             // The modem reset command.
                             SizeCase{"MODEMRES", sizeof ModuleSettings::modemRes},
                             // The modem initialisation command.
                             SizeCase{"MODEMINIT", sizeof ModuleSettings::modemInit},
                             // The reply the dialer awaits.
                             SizeCase{"RESPONSE", sizeof ModuleSettings::response},
                             // The dial command.
                             SizeCase{"DIALCMD", sizeof ModuleSettings::dialCmd},
                             // The attempt flags.
                             SizeCase{"ATMPTFLAGS", sizeof ModuleSettings::atmptFlags},
                             // The local prefix taken off the number.
                             SizeCase{"NETNUMBER", sizeof ModuleSettings::netNumber},
                             // The yes and no keys.
                             SizeCase{"BOOLANSWER", sizeof ModuleSettings::boolAnswer},
                             // The sysop's message area.
                             SizeCase{"SYSOPAREA", sizeof ModuleSettings::sysopArea},
                             // The forbidden number prefixes.
                             SizeCase{"NONUMBERS", sizeof ModuleSettings::noNumbers},
                             // The flags given on success.
                             SizeCase{"SETFLAGS", sizeof ModuleSettings::setFlags},
                             // The level given on success.
                             SizeCase{"SETLEVEL", sizeof ModuleSettings::setLevel}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::string(info.param.key);
                         });

struct LimitCase {
    const char* name;
    std::size_t checker;
    std::size_t module;
};

class ReadingLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ReadingLimit, IsTheModules) {
    EXPECT_EQ(GetParam().checker, GetParam().module);
}

INSTANTIATE_TEST_SUITE_P(
    Each, ReadingLimit,
    ::testing::Values(
        // One read of the text data file, the line end counted.
        LimitCase{"LinePiece", static_cast<std::size_t>(kPieceChars),
                  static_cast<std::size_t>(ringcheck::kLinePieceChars)},
        // The dialer command's characters: menuData without its terminator.
        LimitCase{"DialerCommand", kDialerCommandRoom, sizeof ModuleState::menuData - 1},
        // The text data file's name: its buffer without the terminator.
        LimitCase{"TextFileName", kTextFileNameChars, sizeof ModuleState::textFileName - 1}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardcheck

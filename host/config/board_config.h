#pragma once
// The board's settings.ini, read once into one typed value that every way
// of running is handed (terminal, line, door, --check, --clear-attempt).
// No other room reads settings.ini or looks a key up in it.
//
//   [zunk]      the module's set, judged by the module's own table of fields
//               (module/module_settings.h): each value as the module's
//               buffer will hold it (cut to the buffer, an absent key by its
//               default), the flag lists as FlagSets.  A key the module does
//               not read is no fault here: the module never asks for it
//               (--check names it).
//   [bbs-host]  the host's own keys (host_settings.h), each parsed by one
//               rule; a key the host does not know is a fault, named with
//               the key most likely meant.
//   any other   kept as written, for the module's look-ups only.
//
// A fault is a Fault naming settings.ini and its line: "settings.ini:12:
// [bbs-host] READBAK is no key bbs-host reads (the nearest is READBACK)".

#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"
#include "host/board/flag_set.h"
#include "host/board/settings_file.h"
#include "host/config/host_settings.h"
#include "module/module_settings.h"

namespace bbshost {

inline constexpr const char* kSettingsFileName = "settings.ini";

// [zunk] as the module will read it.
struct ModuleSettingsRead {
    ringcheck::ModuleSettings effective{};
    // The line of each key, in the order of ringcheck::Setting; 0: absent.
    int lines[ringcheck::kSettingCount] = {};
    // The flag lists as the module reads them (what its buffers hold).
    FlagSet testFlags;
    FlagSet attemptMark;  // ATMPTFLAGS: set before a dial, cleared by the right code
    FlagSet setFlags;

    int lineOf(ringcheck::Setting setting) const { return lines[static_cast<int>(setting)]; }
    // Whether the key is in the file at all (an empty value is).
    bool given(ringcheck::Setting setting) const { return lineOf(setting) > 0; }
    // The flags a door keeps for a caller: TESTFLAGS, SETFLAGS, ATMPTFLAGS.
    FlagSet keptFlags() const { return testFlags | setFlags | attemptMark; }
};

struct BoardConfig {
    bool present = false;  // the board has a settings.ini
    SettingsFile sets;     // every set as written
    ModuleSettingsRead zunk;
    HostSettings host;

    // The module's look-up (menu of HostServices::readSetting): the value
    // of `key` in the set `setName` as written, or null.
    const SettingsValue* lookUp(std::string_view setName, std::string_view key) const;
};

// The reading of a text with every fault found, in line order: what
// --check lists.  `config` holds what could be read; a faulty key keeps its
// default.  A fault of the file's own grammar (settings_file.h) stops the
// reading there: `config` is then every default.
struct BoardConfigRead {
    BoardConfig config;
    std::vector<Fault> faults;
};
BoardConfigRead readBoardConfig(std::string_view text, const std::string& fileName);

// The board's settings.ini at `path`, named `fileName` in faults, as a
// session reads it: the first fault refuses the board.  No file at all is
// a board with every default.
[[nodiscard]] Result<BoardConfig> loadBoardConfig(const std::string& path,
                                                  const std::string& fileName = kSettingsFileName);

// A board without a settings.ini: every default.
BoardConfig defaultBoardConfig();

// The keys of [bbs-host], in the order host_settings.h lists them.
std::vector<std::string_view> hostSettingKeys();

}  // namespace bbshost

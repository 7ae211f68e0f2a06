#pragma once
// The sysop's settings, one fixed buffer per key of the settings set "zunk".
// Each buffer's size is the size handed to the host's lookup, terminator
// included; an absent key gets its default, a present one is used as the
// host delivers it (an empty value included) and is never checked for sense.

#include "module/host_services.h"

namespace ringcheck {

inline constexpr const char* kSettingsName = "zunk";
// The board name shown when the sysop sets none (at most 34 characters).
inline constexpr const char* kDefaultBbsName = "ProBoard BBS";

struct ModuleSettings {
    char bbsName[35];     // BBSNAME: start-up; upper-cased by each banner
    char testFlags[40];   // TESTFLAGS: start-up
    char delay[10];       // DELAY
    char attempts[10];    // ATTEMPTS
    char modemRes[20];    // MODEMRES
    char modemInit[20];   // MODEMINIT
    char response[10];    // RESPONSE
    char dialCmd[10];     // DIALCMD
    char atmptFlags[40];  // ATMPTFLAGS: settings pass, and again on success
    char netNumber[20];   // NETNUMBER
    char boolAnswer[3];   // BOOLANSWER: upper-cased as soon as it is read
    char sysopArea[5];    // SYSOPAREA
    char noNumbers[40];   // NONUMBERS
    char setFlags[40];    // SETFLAGS: on success only
    char setLevel[10];    // SETLEVEL: on success only
};

// One key of the set: its name, the size of its buffer (terminator
// included), its default and where its buffer lies in ModuleSettings.
// Sizes and defaults live here only; the lookups and the board checker
// both take them from this table.
struct SettingField {
    const char* key;
    int size;
    const char* fallback;
    char* (*buffer)(ModuleSettings& settings);
};

// The keys, in the order of ModuleSettings' buffers.
enum class Setting {
    kBbsName,
    kTestFlags,
    kDelay,
    kAttempts,
    kModemRes,
    kModemInit,
    kResponse,
    kDialCmd,
    kAtmptFlags,
    kNetNumber,
    kBoolAnswer,
    kSysopArea,
    kNoNumbers,
    kSetFlags,
    kSetLevel,
};
inline constexpr int kSettingCount = 15;

// Every key, in the order of `Setting`.
extern const SettingField kSettingFields[kSettingCount];

// The field of `setting`.
const SettingField& settingField(Setting setting);

// Every buffer holding its key's default.
void setDefaults(ModuleSettings& settings);

// Looks `key` up in the settings set "zunk" into `buffer` of `size` bytes;
// when the host reports it absent, copies `fallback` (which must fit)
// instead.  The buffer is always terminated within `size` bytes, also when
// a host delivers an unterminated value.
void readSettingOrDefault(HostServices& host, const char* key, char* buffer, int size,
                          const char* fallback);

// The start-up lookups, each with its size and default.
void readBbsName(HostServices& host, ModuleSettings& settings);
void readTestFlags(HostServices& host, ModuleSettings& settings);

// The settings pass: DELAY, ATTEMPTS, MODEMRES, MODEMINIT, RESPONSE,
// DIALCMD, ATMPTFLAGS, NETNUMBER, BOOLANSWER (upper-cased at once),
// SYSOPAREA, NONUMBERS, in this order.
void loadSettings(HostServices& host, ModuleSettings& settings);

// The lookups made on success, each right before its own use: ATMPTFLAGS
// again, SETFLAGS, SETLEVEL.
void rereadAttemptFlags(HostServices& host, ModuleSettings& settings);
void readSetFlags(HostServices& host, ModuleSettings& settings);
void readSetLevel(HostServices& host, ModuleSettings& settings);

}  // namespace ringcheck

/*
 * Fills the fixed buffers of a ModuleSettings through the host's lookup, one key at a time. Each
 * reader names a Setting, which indexes a table row holding the key, size, default and buffer, and
 * a shared helper then writes the host's value or the default straight into that buffer. The
 * readers keep no state of their own, so a later read of a key simply overwrites the earlier
 * value.
 */
#include "module/module_settings.h"

#include "module/ascii_case.h"
#include "module/bounded_text.h"

namespace ringcheck {

// `size` must be at least 1, because the last byte is written at `size - 1`.
void readSettingOrDefault(HostServices& host, const char* key, char* buffer, int size,
                          const char* fallback) {
    if (host.readSetting(kSettingsName, key, buffer, size)) {
        // The host promises a terminator; a faulty one must not make every
        // later use of the value run past its buffer (docs/behaviour-module.md).
        buffer[size - 1] = '\0';
        return;
    }
    // Runs only when the lookup returns false; a found but empty value has already returned above
    // and keeps its emptiness.
    copyText(buffer, size, fallback);
}

// Rows must follow the order of Setting, since settingField uses the enum value as the index:
// kDelay is 2, so DELAY has to be the third row. Each lambda captures nothing and so converts to a
// plain function pointer, which finds the buffer in whichever ModuleSettings it is given.
const SettingField kSettingFields[kSettingCount] = {
    {"BBSNAME", sizeof ModuleSettings::bbsName, kDefaultBbsName,
     [](ModuleSettings& s) -> char* { return s.bbsName; }},
    {"TESTFLAGS", sizeof ModuleSettings::testFlags, "",
     [](ModuleSettings& s) -> char* { return s.testFlags; }},
    {"DELAY", sizeof ModuleSettings::delay, "15",
     [](ModuleSettings& s) -> char* { return s.delay; }},
    {"ATTEMPTS", sizeof ModuleSettings::attempts, "3",
     [](ModuleSettings& s) -> char* { return s.attempts; }},
    {"MODEMRES", sizeof ModuleSettings::modemRes, "ATZ",
     [](ModuleSettings& s) -> char* { return s.modemRes; }},
    {"MODEMINIT", sizeof ModuleSettings::modemInit, "ATE0V1X4H0",
     [](ModuleSettings& s) -> char* { return s.modemInit; }},
    {"RESPONSE", sizeof ModuleSettings::response, "OK",
     [](ModuleSettings& s) -> char* { return s.response; }},
    {"DIALCMD", sizeof ModuleSettings::dialCmd, "ATDP",
     [](ModuleSettings& s) -> char* { return s.dialCmd; }},
    {"ATMPTFLAGS", sizeof ModuleSettings::atmptFlags, "",
     [](ModuleSettings& s) -> char* { return s.atmptFlags; }},
    {"NETNUMBER", sizeof ModuleSettings::netNumber, "",
     [](ModuleSettings& s) -> char* { return s.netNumber; }},
    {"BOOLANSWER", sizeof ModuleSettings::boolAnswer, "yn",
     [](ModuleSettings& s) -> char* { return s.boolAnswer; }},
    {"SYSOPAREA", sizeof ModuleSettings::sysopArea, "0",
     [](ModuleSettings& s) -> char* { return s.sysopArea; }},
    {"NONUMBERS", sizeof ModuleSettings::noNumbers, "",
     [](ModuleSettings& s) -> char* { return s.noNumbers; }},
    {"SETFLAGS", sizeof ModuleSettings::setFlags, "",
     [](ModuleSettings& s) -> char* { return s.setFlags; }},
    {"SETLEVEL", sizeof ModuleSettings::setLevel, "0",
     [](ModuleSettings& s) -> char* { return s.setLevel; }},
};

// Ties the enum to the table's length: kSetLevel is 14, and 14 + 1 gives 15. It checks the count,
// not the order, so two swapped rows would still compile.
static_assert(static_cast<int>(Setting::kSetLevel) + 1 == kSettingCount);

const SettingField& settingField(Setting setting) {
    return kSettingFields[static_cast<int>(setting)];
}

void setDefaults(ModuleSettings& settings) {
    for (const SettingField& field : kSettingFields) {
        // BOOLANSWER is left as the lower-case "yn" here; the upper-casing belongs to
        // loadSettings.
        copyText(field.buffer(settings), field.size, field.fallback);
    }
}

namespace {

// One key into its own buffer, with that buffer's size and default.
void readKey(HostServices& host, ModuleSettings& settings, Setting setting) {
    // Key, buffer, size and default all come from one row, so a lookup cannot be given another
    // buffer's size.
    const SettingField& field = settingField(setting);
    readSettingOrDefault(host, field.key, field.buffer(settings), field.size, field.fallback);
}

}  // namespace

void readBbsName(HostServices& host, ModuleSettings& settings) {
    readKey(host, settings, Setting::kBbsName);
}

void readTestFlags(HostServices& host, ModuleSettings& settings) {
    readKey(host, settings, Setting::kTestFlags);
}

void loadSettings(HostServices& host, ModuleSettings& settings) {
    readKey(host, settings, Setting::kDelay);
    readKey(host, settings, Setting::kAttempts);
    readKey(host, settings, Setting::kModemRes);
    readKey(host, settings, Setting::kModemInit);
    readKey(host, settings, Setting::kResponse);
    readKey(host, settings, Setting::kDialCmd);
    readKey(host, settings, Setting::kAtmptFlags);
    readKey(host, settings, Setting::kNetNumber);
    readKey(host, settings, Setting::kBoolAnswer);
    // Has to follow the read, which would otherwise overwrite the result; a host value of "jn"
    // becomes "JN", and the default "yn" becomes "YN".
    upperCaseInPlace(settings.boolAnswer);
    readKey(host, settings, Setting::kSysopArea);
    readKey(host, settings, Setting::kNoNumbers);
}

void rereadAttemptFlags(HostServices& host, ModuleSettings& settings) {
    // Replaces what loadSettings stored; if the key is absent by now, the buffer falls back to
    // empty and does not keep the earlier value.
    readKey(host, settings, Setting::kAtmptFlags);
}

void readSetFlags(HostServices& host, ModuleSettings& settings) {
    // SETFLAGS is not part of loadSettings, so until this call the buffer holds whatever the
    // caller put there.
    readKey(host, settings, Setting::kSetFlags);
}

void readSetLevel(HostServices& host, ModuleSettings& settings) {
    readKey(host, settings, Setting::kSetLevel);
}

}  // namespace ringcheck

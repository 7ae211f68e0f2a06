#include "module/module_settings.h"

#include "module/ascii_case.h"
#include "module/bounded_text.h"

namespace ringcheck {

void readSettingOrDefault(HostServices& host, const char* key, char* buffer, int size,
                          const char* fallback) {
    if (host.readSetting(kSettingsName, key, buffer, size)) {
        // The host promises a terminator; a faulty one must not make every
        // later use of the value run past its buffer.
        buffer[size - 1] = '\0';
        return;
    }
    copyText(buffer, size, fallback);
}

namespace {

// One key into its own buffer, with that buffer's size.
template <int N>
void readKey(HostServices& host, const char* key, char (&buffer)[N], const char* fallback) {
    readSettingOrDefault(host, key, buffer, N, fallback);
}

}  // namespace

void readBbsName(HostServices& host, ModuleSettings& settings) {
    readKey(host, "BBSNAME", settings.bbsName, kDefaultBbsName);
}

void readTestFlags(HostServices& host, ModuleSettings& settings) {
    readKey(host, "TESTFLAGS", settings.testFlags, "");
}

void loadSettings(HostServices& host, ModuleSettings& settings) {
    readKey(host, "DELAY", settings.delay, "15");
    readKey(host, "ATTEMPTS", settings.attempts, "3");
    readKey(host, "MODEMRES", settings.modemRes, "ATZ");
    readKey(host, "MODEMINIT", settings.modemInit, "ATE0V1X4H0");
    readKey(host, "RESPONSE", settings.response, "OK");
    readKey(host, "DIALCMD", settings.dialCmd, "ATDP");
    readKey(host, "ATMPTFLAGS", settings.atmptFlags, "");
    readKey(host, "NETNUMBER", settings.netNumber, "");
    readKey(host, "BOOLANSWER", settings.boolAnswer, "yn");
    upperCaseInPlace(settings.boolAnswer);
    readKey(host, "SYSOPAREA", settings.sysopArea, "0");
    readKey(host, "NONUMBERS", settings.noNumbers, "");
}

void rereadAttemptFlags(HostServices& host, ModuleSettings& settings) {
    readKey(host, "ATMPTFLAGS", settings.atmptFlags, "");
}

void readSetFlags(HostServices& host, ModuleSettings& settings) {
    readKey(host, "SETFLAGS", settings.setFlags, "");
}

void readSetLevel(HostServices& host, ModuleSettings& settings) {
    readKey(host, "SETLEVEL", settings.setLevel, "0");
}

}  // namespace ringcheck

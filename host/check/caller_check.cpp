#include "host/check/caller_check.h"

#include <cstring>

#include "host/check/undiallable_reason.h"
#include "module/bounded_text.h"
#include "module/decimal_value.h"
#include "module/flag_list.h"
#include "module/module_state.h"
#include "module/number_choice.h"

namespace boardcheck {

namespace {

// Callers named in one finding before "and N more".
constexpr std::size_t kCallersNamed = 5;

std::string field(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

std::string who(const Caller& caller) {
    return "user " + std::to_string(caller.recordNo) + " (" +
           printable(field(caller.record.name, sizeof caller.record.name)) + ")";
}

void checkNumber(const Caller& caller, const char* stored, std::size_t size, const char* which,
                 int line, const ringcheck::ModuleSettings& settings, const std::string& file,
                 Findings& findings) {
    const std::string text = field(stored, size);
    if (text.empty()) {
        return;  // a caller may well have one number only
    }
    char number[sizeof ringcheck::ModuleState::number];
    ringcheck::copyText(number, sizeof number, text.c_str());
    if (ringcheck::judgeNumber(number, settings) == ringcheck::NumberVerdict::kUndiallable) {
        findings.push_back({file, line,
                            who(caller) + ": the " + which + " number \"" + printable(text) +
                                "\" " + undiallableReason(number) +
                                ": the module cannot dial it, and the caller who chooses it "
                                "is sent back (MSG05)"});
    }
}

}  // namespace

void checkCallers(const std::vector<Caller>& callers, ringcheck::ModuleSettings settings,
                  const std::string& usersFile, const std::string& settingsFile, int setLevelLine,
                  Findings& findings) {
    const std::uint16_t setLevel = ringcheck::decimalValue16(settings.setLevel);
    std::vector<const Caller*> keepTheirLevel;
    for (const Caller& caller : callers) {
        const ringcheck::UserRecord& record = caller.record;
        // One who holds every test flag never meets the module.
        if (ringcheck::holdsAllFlags(record.flags, settings.testFlags)) {
            continue;
        }
        if (record.voiceNumber[0] == '\0' && record.dataNumber[0] == '\0') {
            findings.push_back({usersFile, caller.voiceLine,
                                who(caller) +
                                    " has neither a voice nor a data number: the module cannot "
                                    "call them back"});
        }
        checkNumber(caller, record.voiceNumber, sizeof record.voiceNumber, "voice",
                    caller.voiceLine, settings, usersFile, findings);
        checkNumber(caller, record.dataNumber, sizeof record.dataNumber, "data", caller.dataLine,
                    settings, usersFile, findings);
        if (setLevel != 0 && !(setLevel < record.level)) {
            keepTheirLevel.push_back(&caller);
        }
    }
    if (keepTheirLevel.empty()) {
        return;
    }
    std::string named;
    for (std::size_t i = 0; i < keepTheirLevel.size() && i < kCallersNamed; ++i) {
        named += (i == 0 ? "" : ", ") + who(*keepTheirLevel[i]) + " at level " +
                 std::to_string(keepTheirLevel[i]->record.level);
    }
    if (keepTheirLevel.size() > kCallersNamed) {
        named += " and " + std::to_string(keepTheirLevel.size() - kCallersNamed) + " more";
    }
    findings.push_back({settingsFile, setLevelLine,
                        "SETLEVEL " + std::to_string(setLevel) + " is not below the level of " +
                            named +
                            ": the module only ever lowers a level, so a verified call-back "
                            "leaves theirs as it is"});
}

}  // namespace boardcheck

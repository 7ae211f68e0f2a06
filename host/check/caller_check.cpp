#include "host/check/caller_check.h"

#include <cstring>
#include <utility>

#include "host/check/long_distance_check.h"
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
           harmlessForChecker(field(caller.record.name, sizeof caller.record.name)) + ")";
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
                            who(caller) + ": the " + which + " number \"" +
                                harmlessForChecker(text) + "\" " + undiallableReason(number) +
                                ": the module cannot dial it, and the caller who chooses it "
                                "is sent back (MSG05)"});
    } else if (auto hidden = hiddenForbiddenPrefix(text, settings)) {
        findings.push_back({file, line, who(caller) + ": the " + which + " number " + *hidden});
    }
}

}  // namespace

CallerChecks::CallerChecks(const ringcheck::ModuleSettings& settings, std::string usersFile,
                           std::string settingsFile, int setLevelLine, bool numbersFromDropFile)
    : settings_(settings),
      usersFile_(std::move(usersFile)),
      settingsFile_(std::move(settingsFile)),
      setLevelLine_(setLevelLine),
      setLevel_(ringcheck::decimalValue16(settings_.setLevel)),
      numbersFromDropFile_(numbersFromDropFile) {}

void CallerChecks::check(const Caller& caller, Findings& findings) {
    const ringcheck::UserRecord& record = caller.record;
    // One who holds every test flag never meets the module.
    if (ringcheck::holdsAllFlags(record.flags, settings_.testFlags)) {
        return;
    }
    if (!numbersFromDropFile_ && record.voiceNumber[0] == '\0' && record.dataNumber[0] == '\0') {
        findings.push_back({usersFile_, caller.voiceLine,
                            who(caller) +
                                " has neither a voice nor a data number: the module cannot "
                                "call them back"});
    }
    checkNumber(caller, record.voiceNumber, sizeof record.voiceNumber, "voice", caller.voiceLine,
                settings_, usersFile_, findings);
    checkNumber(caller, record.dataNumber, sizeof record.dataNumber, "data", caller.dataLine,
                settings_, usersFile_, findings);
    if (setLevel_ != 0 && !(setLevel_ < record.level)) {
        if (keepTheirLevel_.size() < kCallersNamed) {
            keepTheirLevel_.push_back(who(caller) + " at level " + std::to_string(record.level));
        }
        ++keepTheirLevelCount_;
    }
}

void CallerChecks::finish(Findings& findings) {
    if (keepTheirLevelCount_ == 0) {
        return;
    }
    std::string named;
    for (std::size_t i = 0; i < keepTheirLevel_.size(); ++i) {
        named += (i == 0 ? "" : ", ") + keepTheirLevel_[i];
    }
    if (keepTheirLevelCount_ > kCallersNamed) {
        named += " and " + std::to_string(keepTheirLevelCount_ - kCallersNamed) + " more";
    }
    findings.push_back({settingsFile_, setLevelLine_,
                        "SETLEVEL " + std::to_string(setLevel_) + " is not below the level of " +
                            named +
                            ": the module only ever lowers a level, so a verified call-back "
                            "leaves theirs as it is"});
    keepTheirLevel_.clear();
    keepTheirLevelCount_ = 0;
}

void checkCallers(const std::vector<Caller>& callers, ringcheck::ModuleSettings settings,
                  const std::string& usersFile, const std::string& settingsFile, int setLevelLine,
                  Findings& findings) {
    CallerChecks checks(settings, usersFile, settingsFile, setLevelLine);
    for (const Caller& caller : callers) {
        checks.check(caller, findings);
    }
    checks.finish(findings);
}

}  // namespace boardcheck

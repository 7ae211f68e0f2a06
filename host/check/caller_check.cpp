/*
 * Judges caller records by the module's settings and reports, as findings, where flags, name,
 * numbers or level would not work out in a call-back. CallerChecks takes one caller at a time
 * through check, which appends that caller's findings at once and meanwhile gathers two tallies:
 * callers whose level SETLEVEL would not lower, and callers with one number only. finish turns the
 * first tally into a single finding and notes turns the second into a single note, so both belong
 * after the last check. checkCallers runs check and finish over a whole list and asks for no
 * notes.
 */
#include "host/check/caller_check.h"

#include <cstring>
#include <utility>

#include "host/check/long_distance_check.h"
#include "host/check/undiallable_reason.h"
#include "host/config/nearest_key.h"
#include "module/bounded_text.h"
#include "module/decimal_value.h"
#include "module/flag_list.h"
#include "module/module_state.h"
#include "module/number_choice.h"

namespace boardcheck {

namespace {

// Callers named in one finding before "and N more".
constexpr std::size_t kCallersNamed = 5;

// Record fields are fixed arrays, so strnlen bounds the read: a field filled to its last byte
// without a terminator still ends at size.
std::string field(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// Names the caller in a message, as in "user 4 (B)". The name is text from a file, so it passes
// through harmlessForChecker before it reaches a report.
std::string who(const Caller& caller) {
    return "user " + std::to_string(caller.recordNo) + " (" +
           harmlessForChecker(field(caller.record.name, sizeof caller.record.name)) + ")";
}

// Gives at most one finding for a number: the hidden prefix is looked for only when the number is
// not judged undiallable. The argument which only words the message.
void checkNumber(const Caller& caller, const char* stored, std::size_t size, const char* which,
                 int line, const ringcheck::ModuleSettings& settings, const std::string& file,
                 Findings& findings) {
    const std::string text = field(stored, size);
    if (text.empty()) {
        return;  // a caller may well have one number only
    }
    // The verdict and its reason are taken from a copy in a buffer of the size of the module's own
    // number field, while the message quotes the stored text and the prefix check reads it.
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

// " (nmae= looks like it)" for the first other key that looks like `key`
// misspelt (a letter or two changed, added or dropped), else "".
std::string misspelt(const Caller& caller, const char* key) {
    // At two letters "dta" passes for data, one letter having been dropped. The first key within
    // reach is taken, even if a later one is nearer.
    constexpr std::size_t kMostLetters = 2;
    for (const OtherKey& other : caller.others) {
        if (bbshost::keyDistance(other.name, key) <= kMostLetters) {
            return " (" + harmlessForChecker(other.name) + "= at line " +
                   std::to_string(other.line) + " looks like " + key + " misspelt)";
        }
    }
    // Callers rely on the empty result: they append it as it is, or test it to learn that nothing
    // looked like the key.
    return "";
}

// Flags written in lower case: the host reads each as its capital.
void checkFlagsCase(const Caller& caller, const std::string& file, Findings& findings) {
    // Blanks and tabs are dropped as well as letters raised, so "a Bc" is shown as "ABC". Blanks
    // alone give no finding; it takes a lower-case letter.
    std::string capitals;
    bool lower = false;
    for (char c : caller.flagsText) {
        if (c >= 'a' && c <= 'z') {
            lower = true;
            capitals += static_cast<char>(c - 'a' + 'A');
        } else if (c != ' ' && c != '\t') {
            capitals += c;
        }
    }
    if (lower) {
        findings.push_back({file, caller.flagsLine,
                            who(caller) + ": flags=" + harmlessForChecker(caller.flagsText) +
                                " is written in lower case: the host reads it as " + capitals +
                                " and writes it back so; write the flags in capitals"});
    }
}

// What the module would show empty for this caller.
void checkEmptyFields(const Caller& caller, bool numbersFromDropFile, const std::string& file,
                      Findings& findings) {
    const ringcheck::UserRecord& record = caller.record;
    if (record.name[0] == '\0') {
        findings.push_back({file, caller.nameLine,
                            "user " + std::to_string(caller.recordNo) + " has no name" +
                                misspelt(caller, "name") +
                                ": the module would greet them with an empty name"});
    }
    // Missing flags are no finding by themselves; only a key that looks like flags misspelt makes
    // them one.
    if (!caller.hasFlagsKey) {
        if (std::string near = misspelt(caller, "flags"); !near.empty()) {
            findings.push_back(
                {file, caller.flagsLine,
                 who(caller) + " has no flags=" + near + ": the host reads no flags for them"});
        }
    }
    if (numbersFromDropFile) {
        return;  // the door dials the drop file's numbers
    }
    const bool noVoice = record.voiceNumber[0] == '\0';
    const bool noData = record.dataNumber[0] == '\0';
    if (noVoice == noData) {
        return;  // both there, or neither (a finding of its own)
    }
    // A key that looks like the missing number misspelt is a number the
    // sysop meant; one number alone is a note (CallerChecks::notes).
    const char* which = noVoice ? "voice" : "data";
    if (std::string near = misspelt(caller, which); !near.empty()) {
        findings.push_back({file, noVoice ? caller.voiceLine : caller.dataLine,
                            who(caller) + " has no " + which + " number" + near +
                                ": the module offers it as choice " +
                                (noVoice ? "1 (MSG02)" : "2 (MSG03)") +
                                " with nothing after it, and sends back the caller who "
                                "chooses it"});
    }
}

}  // namespace

// setLevel_ is worked out from the member settings_, so the class must declare settings_ ahead of
// it: members are initialised in the order of their declaration.
CallerChecks::CallerChecks(const ringcheck::ModuleSettings& settings, std::string usersFile,
                           std::string settingsFile, int setLevelLine, bool numbersFromDropFile)
    : settings_(settings),
      usersFile_(std::move(usersFile)),
      settingsFile_(std::move(settingsFile)),
      setLevelLine_(setLevelLine),
      setLevel_(ringcheck::decimalValue16(settings_.setLevel)),
      numbersFromDropFile_(numbersFromDropFile) {}

// Call it once for each caller, since a repeat would count the same caller twice in the tallies.
void CallerChecks::check(const Caller& caller, Findings& findings) {
    const ringcheck::UserRecord& record = caller.record;
    // Every caller's flags are read so, whether they meet the module or not.
    checkFlagsCase(caller, usersFile_, findings);
    // One who holds every test flag never meets the module.
    if (ringcheck::holdsAllFlags(record.flags, settings_.testFlags)) {
        // Leaving here also keeps the caller out of both tallies, so finish and notes speak only
        // of callers who meet the module.
        return;
    }
    checkEmptyFields(caller, numbersFromDropFile_, usersFile_, findings);
    if (!numbersFromDropFile_ &&
        (record.voiceNumber[0] == '\0') != (record.dataNumber[0] == '\0')) {
        // Only the first five are kept by name, but the count goes on rising, which is what the
        // "and N more" is reckoned from.
        if (oneNumber_.size() < kCallersNamed) {
            oneNumber_.push_back(who(caller) + " no " +
                                 (record.voiceNumber[0] == '\0' ? "voice" : "data"));
        }
        ++oneNumberCount_;
    }
    if (!numbersFromDropFile_ && record.voiceNumber[0] == '\0' && record.dataNumber[0] == '\0') {
        findings.push_back({usersFile_, caller.voiceLine,
                            who(caller) +
                                " has neither a voice nor a data number: the module cannot "
                                "call them back"});
    }
    // An empty number returns at once from checkNumber, so a missing one is not reported again
    // here.
    checkNumber(caller, record.voiceNumber, sizeof record.voiceNumber, "voice", caller.voiceLine,
                settings_, usersFile_, findings);
    checkNumber(caller, record.dataNumber, sizeof record.dataNumber, "data", caller.dataLine,
                settings_, usersFile_, findings);
    // A level of 0 switches this off. With SETLEVEL 20, callers at level 10 and 20 are tallied,
    // and one at 30 is not, because 20 is below 30.
    if (setLevel_ != 0 && !(setLevel_ < record.level)) {
        if (keepTheirLevel_.size() < kCallersNamed) {
            keepTheirLevel_.push_back(who(caller) + " at level " + std::to_string(record.level));
        }
        ++keepTheirLevelCount_;
    }
}

// One setting is the cause for all these callers, so they share one finding at the SETLEVEL line
// instead of one each.
void CallerChecks::finish(Findings& findings) {
    if (keepTheirLevelCount_ == 0) {
        return;
    }
    std::string named;
    for (std::size_t i = 0; i < keepTheirLevel_.size(); ++i) {
        named += (i == 0 ? "" : ", ") + keepTheirLevel_[i];
    }
    // With seven callers tallied, five are named and "and 2 more" follows; with exactly five
    // nothing is added.
    if (keepTheirLevelCount_ > kCallersNamed) {
        named += " and " + std::to_string(keepTheirLevelCount_ - kCallersNamed) + " more";
    }
    findings.push_back({settingsFile_, setLevelLine_,
                        "SETLEVEL " + std::to_string(setLevel_) + " is not below the level of " +
                            named +
                            ": the module only ever lowers a level, so a verified call-back "
                            "leaves theirs as it is"});
    // Emptied so that a second finish does not report the same callers again. The one-number tally
    // stays, as notes may still be asked for it.
    keepTheirLevel_.clear();
    keepTheirLevelCount_ = 0;
}

// Changes nothing, so it can run before or after finish, but each call appends the note again.
void CallerChecks::notes(std::vector<std::string>& notes) const {
    if (oneNumberCount_ == 0) {
        return;
    }
    std::string named;
    for (std::size_t i = 0; i < oneNumber_.size(); ++i) {
        named += (i == 0 ? "" : ", ") + oneNumber_[i];
    }
    if (oneNumberCount_ > kCallersNamed) {
        named += " and " + std::to_string(oneNumberCount_ - kCallersNamed) + " more";
    }
    notes.push_back(std::to_string(oneNumberCount_) +
                    (oneNumberCount_ == 1 ? " caller has" : " callers have") +
                    " one number only (" + named +
                    "): the module offers the other as an empty choice (MSG02 or MSG03) and "
                    "sends back the caller who chooses it");
}

// Findings come in the order of the callers, with the SETLEVEL one last.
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

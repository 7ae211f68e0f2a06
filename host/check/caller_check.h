#pragma once
// The callers of users.ini against the settings, as the module would meet
// each of them:
//   - a voice or data number the module cannot dial (a blank, a tab or a
//     control character inside, or nothing left once NETNUMBER is taken
//     off), and a caller with no number at all;
//   - SETLEVEL not below the level of callers the module would verify: the
//     level is only ever lowered, so those keep theirs (a sysop expecting a
//     raise learns it here, not from a caller).
// Callers who hold every TESTFLAGS flag never meet the module and are left
// out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/check/finding.h"
#include "module/module_settings.h"
#include "module/user_record.h"

namespace boardcheck {

struct Caller {
    int recordNo = 0;
    int voiceLine = 0;  // users.ini lines of the keys (the header's when absent)
    int dataLine = 0;
    int levelLine = 0;
    ringcheck::UserRecord record;
};

// The checks of one caller after another, so that a large users.ini is
// checked without holding all its records: each caller's own findings at
// once, the SETLEVEL finding (which names the first few and counts the
// rest) at the end.
class CallerChecks {
  public:
    // `setLevelLine` is SETLEVEL's line in settings.ini (0 when absent).
    // `numbersFromDropFile`: the door dials the numbers of the drop file
    // (READBACK=no), so a record without any is no fault.
    CallerChecks(const ringcheck::ModuleSettings& settings, std::string usersFile,
                 std::string settingsFile, int setLevelLine, bool numbersFromDropFile = false);
    void check(const Caller& caller, Findings& findings);
    void finish(Findings& findings);

  private:
    ringcheck::ModuleSettings settings_;
    std::string usersFile_;
    std::string settingsFile_;
    int setLevelLine_;
    std::uint16_t setLevel_;
    bool numbersFromDropFile_;
    std::vector<std::string> keepTheirLevel_;  // the first few, named
    std::size_t keepTheirLevelCount_ = 0;
};

// All of `callers` through one CallerChecks.
void checkCallers(const std::vector<Caller>& callers, ringcheck::ModuleSettings settings,
                  const std::string& usersFile, const std::string& settingsFile, int setLevelLine,
                  Findings& findings);

}  // namespace boardcheck

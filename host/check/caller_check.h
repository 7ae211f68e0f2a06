#pragma once
// The callers of users.ini against the settings, as the module would meet
// each of them:
//   - a voice or data number the module cannot dial (a blank, a tab or a
//     control character inside, or nothing left once NETNUMBER is taken
//     off), and a caller with no number at all;
//   - a name the module would greet with empty; a voice or data number it
//     would offer as an empty choice beside the other (MSG02, MSG03), or no
//     flags= at all, where a key of the record looks like the one misspelt
//     ("nmae", named); the board's own other keys are left alone; callers
//     with one number only and no such key are a note;
//   - flags written in lower case, with what the host makes of them;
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

// A key of a record that is none of the host's.
struct OtherKey {
    std::string name;
    int line = 0;
};

struct Caller {
    int recordNo = 0;
    int voiceLine = 0;  // users.ini lines of the keys (the header's when absent)
    int dataLine = 0;
    int levelLine = 0;
    ringcheck::UserRecord record;
    int nameLine = 0;
    int flagsLine = 0;
    bool hasFlagsKey = false;
    std::string flagsText;         // flags= as written
    std::vector<OtherKey> others;  // keys the host does not read, in file order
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
    // Lines that are no finding: callers with one number only, the first
    // few named and the rest counted.
    void notes(std::vector<std::string>& notes) const;

  private:
    ringcheck::ModuleSettings settings_;
    std::string usersFile_;
    std::string settingsFile_;
    int setLevelLine_;
    std::uint16_t setLevel_;
    bool numbersFromDropFile_;
    std::vector<std::string> keepTheirLevel_;  // the first few, named
    std::size_t keepTheirLevelCount_ = 0;
    std::vector<std::string> oneNumber_;  // the first few, named
    std::size_t oneNumberCount_ = 0;
};

// All of `callers` through one CallerChecks.
void checkCallers(const std::vector<Caller>& callers, ringcheck::ModuleSettings settings,
                  const std::string& usersFile, const std::string& settingsFile, int setLevelLine,
                  Findings& findings);

}  // namespace boardcheck

#pragma once
// Where a door caller's record lives between sessions, as the sysop sets it
// for the package in settings.ini:
//
//   [bbs-host]
//   READBACK=yes     (default) the package reads the grant back from
//                    DOOR.SYS after the door (Synchronet's "modify user
//                    data"): the door writes lines 15 and 23
//   READBACK=no      the package reads nothing back (WWIV, ENiGMA½): the
//                    door keeps its own record of each caller in the
//                    board's users.ini (kept_records.h) and leaves DOOR.SYS
//                    as the package wrote it
//   READBACK=moduser Synchronet with a DOOR32.SYS door and "modify user
//                    data": the door keeps its own record as with no, and
//                    writes the session's change of the level and flag set
//                    1 into MODUSER.DAT beside the drop file
//                    (moduser_records.h), leaving the drop file alone
//   ASKNUMBER=yes    the drop file's numbers are not used: the door asks the
//                    caller for the number to call and keeps it in its own
//                    record, so it needs READBACK=no or moduser (default
//                    no)
//   NUMBERPROMPT=... the question's one line (number_question.h)

#include <cstdint>
#include <optional>
#include <string>

#include "host/board/settings_file.h"

namespace bbshost::door {

inline constexpr const char* kReadBackKey = "READBACK";
inline constexpr const char* kModUserValue = "moduser";
inline constexpr const char* kAskNumberKey = "ASKNUMBER";
inline constexpr const char* kNumberPromptKey = "NUMBERPROMPT";

inline constexpr const char* kDefaultNumberPrompt = "Your telephone number for the call-back: ";
// The prompt and a 30-character answer share one 80-column line.
inline constexpr std::size_t kMaxNumberPrompt = 49;

struct RecordKeeping {
    bool readBack = true;
    bool modUser = false;  // READBACK=moduser (readBack is then false)
    bool askNumber = false;
    std::string numberPrompt = kDefaultNumberPrompt;
};

// The keys above from `settings`.  A value other than yes or no (either
// case; READBACK also moduser), ASKNUMBER=yes with READBACK=yes, or a prompt that is empty or too
// long gives a one-line refusal naming the key.
std::optional<std::string> chooseRecordKeeping(const SettingsFile& settings,
                                               RecordKeeping& keeping);

// The one place that decides the drop file's write-back: with READBACK=no
// nothing of the session goes into DOOR.SYS, which the package reads back
// as it wrote it (its line 23 is no flag set there).
inline bool leavesDropFileAsWritten(const RecordKeeping& keeping) {
    return !keeping.readBack;
}

// The flags the door keeps for a caller: those of TESTFLAGS, SETFLAGS and
// ATMPTFLAGS in [zunk], read as the module reads them (39 characters each).
std::uint32_t keptFlagsOf(const SettingsFile& settings);

}  // namespace bbshost::door

#pragma once
// The grant program, for BBS packages that read nothing back from a door:
// after a verified call-back the door runs the sysop's own command, which
// gives the caller the new level and flags through the package's user tool.
//
//   [bbs-host]
//   GRANT=/usr/local/bin/grant-access %U %L %F
//
// The command is split on blanks first and the placeholders are put into
// each word afterwards, so a value can never become two arguments, and no
// shell ever reads it:
//   %U  the user number (DOOR.SYS line 26)     %L  the caller's level now
//   %A  the caller's name (line 10)            %N  the node number
//   %F  the flags the caller holds now, as a flag list (A-Z, then 1-6)
//   %%  one "%"
// The program is a path from "/"; it is not looked for in PATH, and its
// word holds no placeholder (but "%%"), so no caller's name or number can
// choose it.
//
//   GRANTSECONDS=30   how long it may run (1-3600 s, default 30); then it
//                     gets SIGTERM, and SIGKILL 2 s later

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"

namespace bbshost::door {

inline constexpr const char* kGrantKey = "GRANT";
inline constexpr const char* kGrantSecondsKey = "GRANTSECONDS";
inline constexpr long kDefaultGrantSeconds = 30;
inline constexpr long kMostGrantSeconds = 3600;

struct GrantValues {
    long userNumber = 0;
    std::string name;
    std::uint16_t level = 0;
    std::uint32_t flags = 0;
    long node = 0;
};

// The program and its arguments for `command` (argv[0] is the program).
// Faults, one line each: an empty command, a program that is not a path
// from "/", a placeholder in the program's word, or a "%" followed by
// anything but U, A, L, F, N or "%".
[[nodiscard]] Result<std::vector<std::string>> grantCommandLine(const std::string& command,
                                                                const GrantValues& values);

// grantCommandLine's fault as the door's start and the board check still
// take it: the text, or none and `argv` set.
std::optional<std::string> grantArguments(const std::string& command, const GrantValues& values,
                                          std::vector<std::string>& argv);

// GRANTSECONDS's value (`text` null: absent, the default) as `seconds`; a
// one-line refusal for anything but a whole number from 1 to 3600.
std::optional<std::string> grantSeconds(const std::string* text, long& seconds);

}  // namespace bbshost::door

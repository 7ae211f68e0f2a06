#pragma once
// The grant program, for BBS packages that read nothing back from a door:
// after a verified call-back the door runs the sysop's own command, which
// gives the caller the new level and flags through the package's user tool.
//
//   [bbs-host]
//   GRANT=/usr/local/bin/grant-access %U %L %F
//
// The command is split on blanks when the board is read, and the
// placeholders are put into each word only when it runs, so a value can
// never become two arguments, and no shell ever reads it:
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
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/board/flag_set.h"

namespace bbshost {

inline constexpr long kDefaultGrantSeconds = 30;
inline constexpr long kMostGrantSeconds = 3600;

// GRANT as the board gives it: the program's path and its argument words,
// placeholders still in them.  Only parseGrantCommand makes one.
struct GrantCommand {
    std::vector<std::string> words;
};

struct GrantValues {
    long userNumber = 0;
    std::string name;
    std::uint16_t level = 0;
    FlagSet flags;
    long node = 0;
};

// GRANT's value split and checked.  A fault (its text starts with "GRANT")
// for an empty command, a program that is not a path from "/", a
// placeholder in the program's word, or a "%" followed by anything but U,
// A, L, F, N or "%" in any word.
[[nodiscard]] Result<GrantCommand> parseGrantCommand(const std::string& text);

// The program and its arguments with the placeholders filled in (argv[0] is
// the program).
std::vector<std::string> grantArguments(const GrantCommand& command, const GrantValues& values);

}  // namespace bbshost

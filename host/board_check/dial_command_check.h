#pragma once
// The dialer command that the module composes for each number it could
// dial: "*N*H*Q*W*Y*S" + MODULE + "x.exe" + " *P *B " + number, then " " and
// DELAY, MODEMRES, MODEMINIT, DIALCMD, RESPONSE, ATTEMPTS.  The module has
// room for 79 characters and refuses a longer command, so that caller would
// never be called back.  The number is taken as the module takes it: the
// NETNUMBER prefix and the character after it removed; a number that is
// then forbidden by NONUMBERS, empty or holding a blank is never dialled
// and so not measured.

#include <optional>
#include <string>

#include "host/board_check/settings_check.h"

namespace boardcheck {

// Room in the module's command buffer, terminator excluded.
inline constexpr std::size_t kDialerCommandRoom = 79;

// The number as the module dials it, or nothing when it would not dial it.
std::optional<std::string> numberToDial(const std::string& stored,
                                        const EffectiveSettings& settings);

// The length of the command for `number` (as dialled) and module `module`.
std::size_t dialerCommandLength(const std::string& module, const std::string& number,
                                const EffectiveSettings& settings);

}  // namespace boardcheck

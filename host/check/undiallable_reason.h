#pragma once
// Why the module would not dial a number, in a finding's words.

#include <string>

namespace boardcheck {

// For a number the module's screening judged undiallable, given as the
// module dials it (the NETNUMBER prefix already taken off): "holds a
// blank", "holds \";\", which is no digit or separator", "holds no digit"
// or "is empty once NETNUMBER is taken off".
std::string undiallableReason(const char* number);

}  // namespace boardcheck

#pragma once
// Forbidden prefixes in the form a caller's number is dialled in.  The
// module compares a number's digits with each NONUMBERS prefix from the
// first digit on, so "1-900-555-0101" passes "900": where long distance
// begins with 1 (North America) or a trunk 0 (most of Europe), a premium
// line listed without that digit is not forbidden at all.  A sysop lists
// every form a number may be dialled in ("900 976 1900 1976").
//
//   settings.ini  a NONUMBERS prefix listed without its long-distance form
//                 (the prefix behind a 1 or a 0; prefixes that begin with
//                 either are that form already)
//   numbers       a number the module would dial whose digits, after a
//                 leading 1 or 0, begin with a NONUMBERS prefix

#include <optional>
#include <string>
#include <vector>

#include "host/check/finding.h"
#include "host/config/board_config.h"
#include "module/module_settings.h"

namespace boardcheck {

// The finding's words for `number` (as stored) when the module would dial
// it and its digits after a leading 1 or 0 begin with a NONUMBERS prefix.
std::optional<std::string> hiddenForbiddenPrefix(const std::string& number,
                                                 const ringcheck::ModuleSettings& settings);

// Adds a finding, at NONUMBERS' line, for each prefix listed without its
// long-distance form.
void checkLongDistanceForms(const bbshost::ModuleSettingsRead& zunk, const std::string& fileName,
                            Findings& findings);

}  // namespace boardcheck

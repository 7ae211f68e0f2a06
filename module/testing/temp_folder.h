#pragma once
// Kept for tests written before the shared harness: the temporary folder is
// test_support::TempDir (tests/support/temp_dir.h), the current-folder guard
// module/testing/current_folder.h.  New tests include those.
#include "module/testing/current_folder.h"
#include "tests/support/temp_dir.h"

namespace ringcheck::testing {
using TempFolder = test_support::TempDir;
}  // namespace ringcheck::testing

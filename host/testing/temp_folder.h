#pragma once
// Kept for tests written before the shared harness: the temporary folder is
// test_support::TempDir (tests/support/temp_dir.h).  New tests include that.
#include "tests/support/temp_dir.h"

namespace bbshost::testing {
using TempFolder = test_support::TempDir;
}  // namespace bbshost::testing

#pragma once
// A module state wired to a scripted host, countable file access and a fixed
// clock, with the text data file written to a fresh folder: for tests of one
// stage or operation at a time.

#include <gtest/gtest.h>

#include <string>

#include "module/module_settings.h"
#include "module/module_state.h"
#include "module/testing/counting_file_access.h"
#include "module/testing/current_folder.h"
#include "module/testing/fixed_clock.h"
#include "module/testing/scripted_host.h"
#include "tests/support/temp_dir.h"

namespace ringcheck::testing {

class ModuleFixture : public ::testing::Test {
  protected:
    ModuleFixture() {
        state.host = &host;
        state.files = &files;
        state.clock = &clock;
    }
    ~ModuleFixture() override { state.textFile.close(); }

    // Writes `content` as the text data file and opens it.
    void openTextFile(const std::string& content) {
        folder.write("zunk.dat", content);
        ASSERT_TRUE(state.textFile.open(files, (folder.path() + "/zunk.dat").c_str()));
    }

    // The settings pass over host.settings, as start-up runs it.
    void loadHostSettings() { loadSettings(host, state.settings); }

    test_support::TempDir folder;
    ScriptedHost host;
    CountingFileAccess files;
    FixedClock clock{1};
    ModuleState state;
};

}  // namespace ringcheck::testing

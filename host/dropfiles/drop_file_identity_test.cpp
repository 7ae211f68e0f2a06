#include "host/dropfiles/drop_file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "tests/support/temp_dir.h"

namespace bbshost::door {
namespace {

const std::string kRead = "line 1\r\nJANE CALLER\r\n";

// What happened to the drop file after the door read it, and what the
// check must say.
struct Meanwhile {
    const char* name;
    std::function<void(const test_support::TempDir&)> change;
    const char* differs;  // nullptr: still the same file
};

class DropFileMeanwhile : public ::testing::TestWithParam<Meanwhile> {};

TEST_P(DropFileMeanwhile, IsToldApart) {
    test_support::TempDir folder;
    folder.write("DOOR.SYS", kRead);
    const DropFileIdentity identity = identityNow(folder.file("DOOR.SYS"), kRead);
    GetParam().change(folder);
    Status same = stillTheFileRead(folder.file("DOOR.SYS"), identity);
    if (GetParam().differs == nullptr) {
        EXPECT_TRUE(same) << same.fault().text;
    } else {
        ASSERT_FALSE(same);
        EXPECT_EQ(same.fault().text.rfind(GetParam().differs, 0), 0u) << same.fault().text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropFileMeanwhile,
    ::testing::Values(
        // Nothing happened.
        Meanwhile{"Untouched", [](const test_support::TempDir&) {}, nullptr},
        // The next caller's file, written by the package as a new file.
        Meanwhile{"Replaced",
                  [](const test_support::TempDir& f) {
                      f.write("DOOR.SYS.new", "line 1\r\nNEXT CALLER\r\n");
                      ::rename(f.file("DOOR.SYS.new").c_str(), f.file("DOOR.SYS").c_str());
                  },
                  "another file stands at its path"},
        // Rewritten in place, same length, other bytes.
        Meanwhile{"SameSizeOtherBytes",
                  [](const test_support::TempDir& f) {
                      f.write("DOOR.SYS", "line 1\r\nJOHN CALLER\r\n");
                  },
                  "its content changed"},
        // Rewritten in place, longer.
        Meanwhile{"Longer",
                  [](const test_support::TempDir& f) {
                      f.write("DOOR.SYS", "line 1\r\nJANE CALLER II\r\n");
                  },
                  "its size changed from 21 to 24 bytes"},
        // The package removed it.
        Meanwhile{"Removed",
                  [](const test_support::TempDir& f) { ::unlink(f.file("DOOR.SYS").c_str()); },
                  "it is gone (No such file or directory)"}),
    [](const ::testing::TestParamInfo<Meanwhile>& info) { return info.param.name; });

TEST(DropFileIdentity, AFileThatCouldNotBeLookedAtIsNeverTakenForTheSame) {
    test_support::TempDir folder;
    const DropFileIdentity identity = identityNow(folder.file("DOOR.SYS"), kRead);
    folder.write("DOOR.SYS", kRead);
    EXPECT_FALSE(stillTheFileRead(folder.file("DOOR.SYS"), identity));
}

}  // namespace
}  // namespace bbshost::door
